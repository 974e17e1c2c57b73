#pragma once
// Draws a DrawList onto an SDL renderer, letterboxed: bars in black, the content area in the
// list's background, every command clipped to the content area. Pictures and texts become
// textures kept between frames (texts per text, font, pixel size, wrap and alignment, drawn
// white and coloured by modulation); texts are rasterised at the window's scale so they stay
// sharp. The same code draws into a window or into a software surface (screenshots, tests).

#include <cstdint>
#include <memory>

#include "engine/display/ContentArea.h"
#include "engine/display/DrawList.h"
#include "engine/sdl/SdlFonts.h"

struct SDL_Renderer;

namespace veltis::engine::sdl {

class Painter {
  public:
    Painter(SDL_Renderer* renderer, const Fonts& fonts, LogSink log = logToStderr);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Clears the output and draws the list; does not present.
    void paint(const DrawList& list, ContentSize content, const Letterbox& box);
    // Draws more commands over what is there (the alert panel), with the same clipping.
    void paintOver(const DrawList& list, ContentSize content, const Letterbox& box);

    std::size_t cachedTextCount() const;
    std::size_t cachedPictureCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace veltis::engine::sdl
