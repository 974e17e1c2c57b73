#pragma once
// Draws a DrawList onto an SDL renderer, letterboxed: the content area and the bars around it
// in the list's background, every command clipped to the content area. Pictures (scaled once to
// the size they are shown at) and texts (per text, font, pixel size, wrap and alignment,
// drawn white and coloured by modulation) are kept between frames; texts are rasterised at
// the window's scale so they stay sharp. Rotated shapes go through SDL_RenderGeometry. The
// same code draws into a window or into a software surface (screenshots, tests).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/ContentArea.h"
#include "engine/display/DrawList.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRaster.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace veltis::engine::sdl {

class Painter {
  public:
    Painter(SDL_Renderer* renderer, const Fonts& fonts, LogSink log = logToStderr);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Clears the output and draws the list; does not present. target, when given, is the
    // surface the software renderer draws into: upright fills and pictures are then written
    // to it directly, much faster than through SDL's software blitters.
    //
    // With a target, a paint after an earlier one into the same place redraws only the parts
    // that changed: where changed commands were and are now drawn, as a few boxes (changes far
    // apart are redrawn apart). The box around the painted parts is returned (the whole output
    // after a full paint; empty when nothing showed a change). isFull forces a full paint.
    PixelBox paint(const DrawList& list, ContentSize content, const Letterbox& box,
                   SDL_Surface* target = nullptr, bool isFull = false);
    // Draws more commands over what is there (the alert panel), with the same clipping.
    void paintOver(const DrawList& list, ContentSize content, const Letterbox& box,
                   SDL_Surface* target = nullptr);
    // Hands the renderer everything still queued (before reading pixels or presenting).
    void finish();

    // The boxes the last paint redrew.
    const std::vector<PixelBox>& repainted() const;
    std::size_t cachedTextCount() const;
    std::size_t cachedPictureCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace veltis::engine::sdl
