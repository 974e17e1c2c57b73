#pragma once
// PNG pictures to and from SDL surfaces through libpng: the one picture format the game ships,
// without an image library's other formats to load at start-up.

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace veltis::engine::sdl {

// A 32-bit ARGB surface (straight alpha) the caller frees, or null with the reason in error.
SDL_Surface* loadPng(const std::filesystem::path& file, std::string* error = nullptr);
// Writes any surface SDL can convert to 32-bit ARGB; false with the reason in error.
bool savePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace veltis::engine::sdl
