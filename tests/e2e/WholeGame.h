#pragma once
// What the whole-game tests share.

#include <filesystem>
#include <map>
#include <string>

#include "engine/Engine.h"

namespace veltis::game::e2e {

std::string readAll(const std::filesystem::path& path);

// Scenes hold the game and the game holds the engine: every live scene goes before the game does.
void removeGameScenes(engine::Engine& engine);

// The shipped levels' stored solutions (the expert pack's too) in their text form, by level id.
std::map<std::string, std::string> storedSolutions();

}  // namespace veltis::game::e2e
