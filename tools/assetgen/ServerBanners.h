#pragma once
// The banner pictures of the back-end's seed (server/seed/pictures): one per game and language,
// shown by the more-games screen at 151 x 51 units once downloaded.

#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

// Pictures whose path is the file name in the seed's picture folder.
std::vector<Picture> serverBanners();
// Renders each at three times its size into dir; returns the names written.
std::vector<std::string> writeServerBanners(const std::filesystem::path& dir);

}  // namespace veltis::assetgen
