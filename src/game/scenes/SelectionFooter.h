#pragma once
// The bottom bar of the pack and level lists: a grey band with the back arrow in its middle and
// an enlarged, faint touch area under the arrow that takes the tap.

#include <functional>

#include "engine/Engine.h"
#include "game/toolkit/EventListenerUtils.h"

namespace veltis::game {

struct SelectionFooter {
    static constexpr const char* ARROW_FILE = "assets/icons/button-back-slide.png";
    static constexpr double ARROW_SIZE = 33;
    static constexpr double BAR_HEIGHT_FACTOR = 0.12;  // of the content height
    static constexpr double GREY = 0xEE / 255.0;

    engine::RectPtr bar;
    engine::ImagePtr arrow;
    engine::RectPtr touchArea;

    // Builds it into parent. The tap is guarded and the guard reopened at once, before onBack.
    static SelectionFooter build(engine::Engine& engine, EventListenerUtils& listeners, engine::Group& parent,
                                 std::function<void()> onBack);
};

}  // namespace veltis::game
