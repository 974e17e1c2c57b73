#pragma once
// Loading a pack file into level records.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameLevel.h"

namespace veltis::LevelProvider {

// Reads baseDirectory/fileName, a JSON array of level objects, and returns one level per element
// in file order, built with GameLevel::deserialize. A missing file, invalid JSON, a document that
// is not an array or an element that is not a level object stops the game with a message naming
// the file (and the level, counted from 1) and the fault.
std::vector<std::shared_ptr<GameLevel>> levelMatchingPack(const std::string& fileName,
                                                          const std::filesystem::path& baseDirectory);

}  // namespace veltis::LevelProvider
