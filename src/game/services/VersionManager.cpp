/*
 * Writes a version marker when there is none, then runs the scoring init handed to the
 * constructor.
 */
#include "game/services/VersionManager.h"

#include "game/toolkit/FileUtils.h"

namespace veltis::game {

VersionManager::VersionManager(const engine::Files& files, std::function<void()> initScoring)
    : files_(files), store_(files), initScoring_(std::move(initScoring)) {}

void VersionManager::checkVersionForUpdate() {
    // An existing marker stays untouched, whatever version it holds.
    if (!FileUtils::doesFileExist(files_, VERSION_FILE, engine::BaseDir::Documents)) {
        store_.saveTable(VERSION_CODE, VERSION_FILE);
    }
    if (initScoring_) {
        initScoring_();
    }
}

}  // namespace veltis::game
