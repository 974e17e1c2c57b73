#pragma once
// A pack: a named, ordered list of levels read from one pack file. The level records are shared:
// the level in play is the catalogue's own record, so what the play scene writes into it (its
// tileSize) is what the hint screen sees.

#include <memory>
#include <string>
#include <vector>

#include "core/GameLevel.h"

namespace veltis {

struct GamePack {
    std::string packName;                            // also the pack's key in the catalogue
    std::string packFile;                            // file name without folder
    std::vector<std::shared_ptr<GameLevel>> levels;  // level index 1 is levels[0]

    static GamePack create(std::string packName, std::string packFile,
                           std::vector<std::shared_ptr<GameLevel>> levels);
};

}  // namespace veltis
