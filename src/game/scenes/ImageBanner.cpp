/*
 * Assembles a tappable banner as one group of frame, picture and caption, with the tap listener on
 * the frame. Both public functions go through build and differ in two arguments: the base
 * directory the picture is read from, and whether the caption gets a shadow. The engine and the
 * listeners object must outlive the banner, because the tap handler holds references to both.
 */
#include "game/scenes/ImageBanner.h"

#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"

namespace veltis::game {

namespace ImageBanner {

namespace {

engine::GroupPtr build(engine::Engine& engine, EventListenerUtils& listeners, const BannerEntry& entry,
                       engine::BaseDir pictureBase, bool hasShadow) {
    auto banner = engine.newGroup();
    auto frame = engine.newImage(banner.get(), FRAME_FILE, FRAME_WIDTH, FRAME_HEIGHT);
    auto picture = engine.newImage(banner.get(), entry.fileName, PICTURE_WIDTH, PICTURE_HEIGHT, pictureBase);
    picture->x = -0.5;
    picture->y = 0.5;

    // The group's origin is the frame's centre, so the 60-high frame ends at y 30. The caption
    // lands at 60 * 2 / 3 = 40, ten units below that edge, and its shadow at 42.
    const double captionY = FRAME_HEIGHT * 2.0 / 3.0;
    if (hasShadow) {
        auto shadow = engine.newText(
            banner.get(), textOptions(entry.caption, 0, captionY + 2, FontUtils::gameFont, CAPTION_SIZE));
        shadow->fill = {0, 0, 0};
        shadow->alpha = 0.1;
    }
    auto caption = engine.newText(banner.get(),
                                  textOptions(entry.caption, 0, captionY, FontUtils::gameFont, CAPTION_SIZE));
    caption->fill = {0, 0, 0};

    // The picture lies wholly inside the frame and has no listener of its own, so a tap on it
    // falls through to the frame: one tap, one opened link.
    engine::Image* rawFrame = frame.get();
    // The handler copies the store address, since entry is only borrowed for this call, and holds
    // the frame by raw pointer so that it does not own the object it is attached to.
    listeners.applySecuredListener(frame, "tap", false,
                                   [&engine, &listeners, rawFrame, link = entry.storeUrl] {
                                       listeners.unlockManually(*rawFrame);
                                       engine.platform().openURL(link);
                                   });
    engine.focus().add(frame);
    return banner;
}

}  // namespace

engine::GroupPtr getImageBannerFromData(engine::Engine& engine, EventListenerUtils& listeners,
                                        const BannerEntry& entry) {
    return build(engine, listeners, entry, engine::BaseDir::Caches, true);
}

engine::GroupPtr getImageGroupFromData(engine::Engine& engine, EventListenerUtils& listeners,
                                       const BannerEntry& entry) {
    return build(engine, listeners, entry, engine::BaseDir::Resource, false);
}

}  // namespace ImageBanner

}  // namespace veltis::game
