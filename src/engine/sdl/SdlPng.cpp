/*
 * Reads and writes PNG through libpng's simplified png_image calls, with a 32-bit ARGB SDL surface
 * as the pixel buffer in both directions. Each direction starts from emptyImage() and picks the
 * byte layout that matches ARGB8888 on the machine's byte order. Failures pass through failWith(),
 * so the reason reaches the caller's string when one was given.
 */
#include "engine/sdl/SdlPng.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

namespace veltis::engine::sdl {

namespace {

png_image emptyImage() {
    // libpng expects the other fields to be zero before the first call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

bool failWith(std::string* error, const std::string& why) {
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

}  // namespace

SDL_Surface* loadPng(const std::filesystem::path& file, std::string* error) {
    png_image image = emptyImage();
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        failWith(error, image.message);
        return nullptr;
    }
    // Bytes B, G, R, A: ARGB8888 in a little-endian word.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(image.width), static_cast<int>(image.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        // Between begin and finish libpng holds read state that has to be released by hand.
        // png_image_finish_read() releases it itself, so its failure path frees only the surface.
        png_image_free(&image);
        failWith(error, std::string("no memory for the picture: ") + SDL_GetError());
        return nullptr;
    }
    if (png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr) == 0) {
        failWith(error, image.message);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool savePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error) {
    if (surface == nullptr) {
        return failWith(error, "no picture to write");
    }
    // The conversion makes a new surface even from ARGB8888, so this one is freed here and the
    // caller keeps its own.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        return failWith(error, std::string("cannot convert the picture: ") + SDL_GetError());
    }
    png_image image = emptyImage();
    image.width = static_cast<png_uint_32>(argb->w);
    image.height = static_cast<png_uint_32>(argb->h);
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const bool ok = png_image_write_to_file(&image, file.c_str(), 0, argb->pixels, argb->pitch, nullptr) != 0;
    SDL_FreeSurface(argb);
    return ok || failWith(error, image.message);
}

}  // namespace veltis::engine::sdl
