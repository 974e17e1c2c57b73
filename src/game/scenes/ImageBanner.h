#pragma once
// One banner of a sibling game: a framed picture with its caption under it; a tap on the frame
// or the picture opens the game's store page. The more-games list reads its pictures from the
// caches directory, the win screen's Quillet banner from the resources.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/toolkit/EventListenerUtils.h"

namespace veltis::game {

struct BannerEntry {
    std::string picture;  // file name: in the caches directory, or a resource path
    std::string caption;
    std::string link;

    // A stored entry is an array of three strings: picture, caption, link. Anything else is
    // no entry.
    static std::optional<BannerEntry> fromJson(const nlohmann::json& element);
};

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
