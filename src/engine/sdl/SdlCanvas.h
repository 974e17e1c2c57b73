#pragma once
// An off-screen picture: a software surface with SDL's software renderer on it, drawn by the
// same Painter as the window. Needs no display; screenshots, pixel tests and the drawing
// benchmark use it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/ContentArea.h"
#include "engine/display/DrawList.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRaster.h"

namespace veltis::engine::sdl {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class Canvas {
  public:
    // pixelWidth × pixelHeight pixels; the content area is letterboxed into them. With
    // isDirect false everything goes through SDL's renderer, as with a graphics card.
    Canvas(int pixelWidth, int pixelHeight, const Fonts& fonts, LogSink log = logToStderr,
           bool isDirect = true);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool isReady() const;
    // After a first draw, later ones redraw only what changed (see Painter::paint); the
    // part redrawn is returned.
    PixelBox draw(const DrawList& list, ContentSize content, bool isFull = false);
    Rgba pixel(int x, int y) const;
    // False (with the reason in error) when the file could not be written.
    bool savePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Pictures side by side, a grey line between them, as one PNG: frames of a motion to look at.
    static bool saveStripPng(const std::vector<const Canvas*>& frames, const std::filesystem::path& file,
                             std::string* error = nullptr);
    // The boxes the last draw redrew.
    std::vector<PixelBox> repaintedBoxes() const;
    // Decoded pictures held for later draws, at their own size or scaled.
    std::size_t cachedPictureCount() const;
    // Rasterised text blocks held for later draws.
    std::size_t cachedTextCount() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_;
    bool isDirect_;
};

// Draws the picture at pixelWidth × pixelHeight and writes it as PNG (a helper for looking at
// any screen of a headless engine: pass backend().lastPicture() and engine().content()).
bool savePicturePng(const DrawList& list, ContentSize content, int pixelWidth, int pixelHeight,
                    const std::filesystem::path& resourceDir, const std::filesystem::path& file,
                    std::string* error = nullptr);

}  // namespace veltis::engine::sdl
