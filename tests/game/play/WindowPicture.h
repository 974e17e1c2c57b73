#pragma once
// The screen as the window's painter draws it, for the tests that look at pixels.

#include <memory>
#include <string>

#include "engine/headless/Headless.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"

namespace veltis::game::testing {

// The last picture at 640 × 960 (twice the content area), on SDL's dummy drivers; kept as
// name.png in VELTIS_PICTURE_DIR when that is set.
std::unique_ptr<engine::sdl::Canvas> drawWindow(engine::Headless& h, const engine::sdl::Fonts& fonts,
                                                const std::string& name);

}  // namespace veltis::game::testing
