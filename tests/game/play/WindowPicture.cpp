/*
 * Paints the headless engine's last picture onto an SDL canvas and returns that canvas, so a test
 * can read the pixels back.
 */
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace veltis::game::testing {

std::unique_ptr<engine::sdl::Canvas> drawWindow(engine::Headless& h, const engine::sdl::Fonts& fonts,
                                                const std::string& name) {
    // Set before the canvas is made, because SDL picks its drivers from the environment when it
    // initialises.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto canvas = std::make_unique<engine::sdl::Canvas>(640, 960, fonts);
    if (canvas->isReady()) {
        canvas->draw(h.backend().lastPicture(), h.engine().content(), true);
    }
    if (const char* dir = std::getenv("VELTIS_PICTURE_DIR")) {
        std::string error;
        EXPECT_TRUE(canvas->savePng(std::filesystem::path(dir) / (name + ".png"), &error)) << error;
    }
    return canvas;
}

}  // namespace veltis::game::testing
