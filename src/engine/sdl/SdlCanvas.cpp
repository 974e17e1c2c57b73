/*
 * Draws a DrawList into an off-screen SDL surface, without a window, and reads the result back as
 * single pixels or PNG files. The constructor builds surface, software renderer and painter in
 * that order, each needing the one before, and logs and stops at the first that fails. draw() then
 * fits the content area into the pixel size and hands the list to the painter, while pixel() and
 * the PNG writers read the surface directly.
 */
#include "engine/sdl/SdlCanvas.h"

#include <SDL.h>

#include <algorithm>

#include "engine/sdl/SdlPainter.h"
#include "engine/sdl/SdlPng.h"

namespace veltis::engine::sdl {

struct Canvas::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;

    // The painter is reset by hand because members are destroyed only after this body, when the
    // renderer it was built on would already be gone. The renderer goes before the surface it
    // draws into.
    ~Impl() {
        painter.reset();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
};

Canvas::Canvas(int pixelWidth, int pixelHeight, const Fonts& fonts, LogSink log, bool isDirect)
    : impl_(std::make_unique<Impl>()), width_(pixelWidth), height_(pixelHeight), isDirect_(isDirect) {
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl_->surface == nullptr) {
        log(std::string("canvas: no surface: ") + SDL_GetError());
        return;
    }
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (impl_->renderer == nullptr) {
        log(std::string("canvas: no software renderer: ") + SDL_GetError());
        return;
    }
    impl_->painter = std::make_unique<Painter>(impl_->renderer, fonts, std::move(log));
}

Canvas::~Canvas() = default;

bool Canvas::isReady() const {
    // The painter is made last, so its presence means the surface and renderer exist too.
    return impl_->painter != nullptr;
}

PixelBox Canvas::draw(const DrawList& list, ContentSize content, bool isFull) {
    if (!isReady()) {
        return {};
    }
    const PixelBox changed = impl_->painter->paint(list, content, Letterbox::fit(content, width_, height_),
                                                   isDirect_ ? impl_->surface : nullptr, isFull);
    impl_->painter->finish();
    return changed;
}

std::vector<PixelBox> Canvas::repaintedBoxes() const {
    return impl_->painter ? impl_->painter->repainted() : std::vector<PixelBox>{};
}

std::size_t Canvas::cachedPictureCount() const {
    return impl_->painter ? impl_->painter->cachedPictureCount() : 0;
}

std::size_t Canvas::cachedTextCount() const {
    return impl_->painter ? impl_->painter->cachedTextCount() : 0;
}

Rgba Canvas::pixel(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) {
        return {};
    }
    // The pitch counts bytes, not pixels, and may include padding, so the row is found on a byte
    // pointer before x indexes 32-bit words. With a pitch of 400, row 2 starts at byte 800.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Rgba out;
    SDL_GetRGBA(v, s->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

bool Canvas::savePng(const std::filesystem::path& file, std::string* error) const {
    // Stays as the reason when there is no surface, since the || then skips the call that would
    // replace it.
    std::string why = "no picture";
    if (impl_->surface == nullptr || !sdl::savePng(impl_->surface, file, &why)) {
        if (error != nullptr) {
            *error = "cannot write " + file.string() + ": " + why;
        }
        return false;
    }
    return true;
}

bool Canvas::saveStripPng(const std::vector<const Canvas*>& frames, const std::filesystem::path& file,
                          std::string* error) {
    constexpr int kGap = 2;
    int width = 0, height = 0;
    // Checks each frame before the strip is allocated, so the copy loop can use the pointers
    // unchecked and an early return has nothing to free. Frames 100 and 50 wide give 100 + 2 + 50
    // = 152.
    for (const Canvas* frame : frames) {
        if (frame == nullptr || frame->impl_->surface == nullptr) {
            if (error != nullptr) {
                *error = "cannot write " + file.string() + ": a frame has no picture";
            }
            return false;
        }
        width += (width > 0 ? kGap : 0) + frame->width_;
        height = std::max(height, frame->height_);
    }
    // An empty list still gives a valid 1 × 1 grey picture.
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (strip == nullptr) {
        if (error != nullptr) {
            *error = "cannot write " + file.string() + ": no surface: " + SDL_GetError();
        }
        return false;
    }
    SDL_FillRect(strip, nullptr, SDL_MapRGBA(strip->format, 128, 128, 128, 255));
    int x = 0;
    for (const Canvas* frame : frames) {
        SDL_Surface* source = frame->impl_->surface;
        // Copies pixels with their alpha instead of blending them over the grey. The mode stays
        // set on the frame's surface afterwards.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        // Made anew for each frame, because SDL_BlitSurface writes the clipped rectangle back into
        // it. Shorter frames sit at the top with grey below.
        SDL_Rect at{x, 0, frame->width_, frame->height_};
        SDL_BlitSurface(source, nullptr, strip, &at);
        x += frame->width_ + kGap;
    }
    std::string why;
    const bool isWritten = sdl::savePng(strip, file, &why);
    SDL_FreeSurface(strip);
    if (!isWritten && error != nullptr) {
        *error = "cannot write " + file.string() + ": " + why;
    }
    return isWritten;
}

bool savePicturePng(const DrawList& list, ContentSize content, int pixelWidth, int pixelHeight,
                    const std::filesystem::path& resourceDir, const std::filesystem::path& file,
                    std::string* error) {
    // Declared before the canvas so that it outlives the painter that was given it.
    const Fonts fonts(resourceDir);
    Canvas canvas(pixelWidth, pixelHeight, fonts);
    canvas.draw(list, content);
    return canvas.savePng(file, error);
}

}  // namespace veltis::engine::sdl
