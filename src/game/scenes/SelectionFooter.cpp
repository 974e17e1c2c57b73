/*
 * Lays out the bar from the content size and sends both taps and focus to one touch area, which
 * runs onBack.
 */
#include "game/scenes/SelectionFooter.h"

namespace veltis::game {

SelectionFooter SelectionFooter::build(engine::Engine& engine, EventListenerUtils& listeners,
                                       engine::Group& parent, std::function<void()> onBack) {
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    const double barHeight = BAR_HEIGHT_FACTOR * h;
    SelectionFooter footer;
    footer.bar = engine.newRect(&parent, w / 2, h - barHeight / 2, w, barHeight);
    footer.bar->fill = {GREY, GREY, GREY};

    // Created without a parent so that it can be inserted after the touch area and lie above it.
    footer.arrow = engine.newImage(nullptr, ARROW_FILE, ARROW_SIZE, ARROW_SIZE);
    footer.arrow->x = footer.bar->x;
    footer.arrow->y = footer.bar->y;

    footer.touchArea = EventListenerUtils::getTouchableArea(GREY, *footer.arrow, 2.5 * ARROW_SIZE, barHeight);
    footer.touchArea->alpha = 0.1;
    parent.insert(footer.touchArea);
    parent.insert(footer.arrow);

    engine.focus().add(footer.arrow, engine::FocusOptions::tapping(footer.touchArea));
    // The listener sits on the area itself, so it takes a plain pointer; an owning one would keep
    // the area alive through its own listener. The listener utilities are held by reference and
    // must outlive the footer.
    engine::Rect* area = footer.touchArea.get();
    listeners.applySecuredListener(footer.touchArea, "tap", false,
                                   [&listeners, area, onBack = std::move(onBack)] {
                                       listeners.unlockManually(*area);
                                       if (onBack) {
                                           onBack();
                                       }
                                   });
    return footer;
}

}  // namespace veltis::game
