/*
 * Assembles a pack from its parts by moving them in; the level records themselves stay shared.
 */
#include "core/GamePack.h"

#include <utility>

namespace veltis {

GamePack GamePack::create(std::string packName, std::string packFile,
                          std::vector<std::shared_ptr<GameLevel>> levels) {
    return GamePack{std::move(packName), std::move(packFile), std::move(levels)};
}

}  // namespace veltis
