/*
 * Passes the question straight to Files, with name and base directory unchanged.
 */
#include "game/toolkit/FileUtils.h"

namespace veltis::game::FileUtils {

bool doesFileExist(const engine::Files& files, const std::string& name, engine::BaseDir base) {
    return files.doesFileExist(name, base);
}

}  // namespace veltis::game::FileUtils
