#pragma once
// Around the board: moves left, the level's number in its pack, the star of a level already
// solved, and the five buttons (menu, previous, restart, next, hint) with what they do.

#include "game/scenes/play/PlayState.h"

namespace veltis::game {
class proto;
}

namespace veltis::game::PlayControls {

inline constexpr const char* COMPLETED_STAR = "assets/icons/veltis-icon-star-completed-game.png";
inline constexpr const char* SOLVED_STAR = "assets/icons/veltis-icon-star-not-completed-game.png";
inline constexpr const char* MENU_BUTTON = "assets/icons/veltis-icon-menu-level.png";
inline constexpr const char* RESTART_BUTTON = "assets/icons/veltis-icon-refresh.png";
inline constexpr const char* NEXT_BUTTON = "assets/icons/veltis-icon-next.png";
inline constexpr const char* PREVIOUS_BUTTON = "assets/icons/veltis-icon-back.png";
inline constexpr const char* HINT_BUTTON = "assets/icons/veltis-icon-hints-unlock.png";
inline constexpr double ICON_SIZE = 37;
inline constexpr double HINT_FADE_MS = 250;

// Moves group, level number and stars, as on entry.
void createHud(proto& scene);
void createButtons(proto& scene);
// What is shown once the board is built: nothing more in the guided tutorial, otherwise the
// display, menu, restart and the skip buttons that the unlocking allows.
void showControlsAfterEntry(proto& scene);

// Moves group, level number, the active star, hint, next, previous and menu; never restart.
void setHudVisible(proto& scene, bool isVisible);
// Next when the following level (level 1 after the last) is open; previous when the current
// level is (on level 1: when the last level is).
void updateSkipButtons(proto& scene);
void updateStarsOnRestart(proto& scene);
void hideStars(PlayState& state);
// The index and, 2 units to its right, "-" and the pack's size, centred as a group.
void updateLevelNumber(proto& scene);

// Button actions; each does nothing while the level is ending.
void didTapNext(proto& scene);
void didTapPrevious(proto& scene);
void didTapRestart(proto& scene);
void didTapMenu(proto& scene);
void displayHint(proto& scene);

}  // namespace veltis::game::PlayControls
