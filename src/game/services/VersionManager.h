#pragma once
// Marks that this version has run on the device, and loads the scoring records at start-up
// (the level-unlock check that follows reads them).

#include <functional>

#include "engine/io/JsonStore.h"

namespace veltis::game {

class VersionManager {
  public:
    static constexpr const char* VERSION_FILE = "versionfile";
    static constexpr const char* VERSION_CODE = "1.5.0";

    // initScoring: the scoring records' init.
    VersionManager(const engine::Files& files, std::function<void()> initScoring);

    void checkVersionForUpdate();

  private:
    const engine::Files& files_;
    engine::JsonStore store_;
    std::function<void()> initScoring_;
};

}  // namespace veltis::game
