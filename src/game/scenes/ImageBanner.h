#pragma once
// One banner of a sibling game: a framed picture with its caption under it; a tap on the frame
// or the picture opens the game's store page. The more-games list reads its pictures from the
// caches directory, the win screen's Quillet banner from the resources (the entry's fileName is
// then a resource path).

#include "engine/Engine.h"
#include "game/services/ParseManager.h"
#include "game/toolkit/EventListenerUtils.h"

namespace veltis::game {

namespace ImageBanner {

inline constexpr const char* FRAME_FILE = "assets/ui/menus/mask-border.png";
inline constexpr double FRAME_WIDTH = 160;
inline constexpr double FRAME_HEIGHT = 60;
inline constexpr double PICTURE_WIDTH = 151;
inline constexpr double PICTURE_HEIGHT = 51;
inline constexpr double CAPTION_SIZE = 13;

// Both return a group centred on the frame, not yet in any group. A missing picture file still
// gives a whole banner (the frame and caption show; the picture draws nothing).
engine::GroupPtr getImageBannerFromData(engine::Engine& engine, EventListenerUtils& listeners,
                                        const BannerEntry& entry);
engine::GroupPtr getImageGroupFromData(engine::Engine& engine, EventListenerUtils& listeners,
                                       const BannerEntry& entry);

}  // namespace ImageBanner

}  // namespace veltis::game
