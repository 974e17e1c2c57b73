#pragma once
// Writes the generated resources into an assets folder.

#include <filesystem>
#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

// The scales written for every picture: the file itself, "@2x" and "@4x".
inline constexpr int kScales[] = {1, 2, 4};

// Returns the files written, relative to the assets folder.
std::vector<std::string> writePictures(const std::filesystem::path& assets);
std::vector<std::string> writeSounds(const std::filesystem::path& assets);

}  // namespace veltis::assetgen
