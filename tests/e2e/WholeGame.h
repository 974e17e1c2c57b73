#pragma once
// What the whole-game tests share.

#include <filesystem>
#include <string>

namespace veltis::game::e2e {

std::string readAll(const std::filesystem::path& path);

}  // namespace veltis::game::e2e
