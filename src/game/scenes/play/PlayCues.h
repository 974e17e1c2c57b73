#pragma once
// Short light cues over the board: when a move links pins, their chain lights tile by tile from
// the pin outwards; at a win, a wave of light crosses the board before the win screen. A cue is a
// white veil over each tile that brightens and fades on its own delay; a veil goes once it has
// faded, so after a cue the board is the picture it would be without one, and nothing runs on.

#include <cstddef>
#include <utility>
#include <vector>

#include "game/scenes/play/PlayState.h"

namespace veltis::game::PlayCues {

struct Flash {
    double peak = 0;  // the veil's opacity at its brightest
    double riseMs = 0;
    double fallMs = 0;
};

// The farthest tile of a chain lights this long after the pin's own, neighbours at most a step
// apart.
inline constexpr double kLinkSpreadMs = 200;
inline constexpr double kLinkStepMs = 60;
inline constexpr Flash kLinkFlash{0.55, 50, 150};
// The win's wave starts once the winning move's chain has lit, crosses the board from its top-left
// corner, and is over before the win screen shows.
inline constexpr double kWinDelayMs = 350;
inline constexpr double kWinSpreadMs = 300;
inline constexpr Flash kWinFlash{0.6, 80, 170};

// The tiles of the pins' chains, each with its distance in steps: breadth first through
// side-by-side tiles of one colour, from the tile on each pin's cell in turn (pins are indices
// into the level's pins).
std::vector<std::pair<std::size_t, int>> chainOrder(const PlayState& state,
                                                    const std::vector<std::size_t>& pins);

// Lights the chains of pin groups that have just turned lit.
void lightChains(PlayState& state, const std::vector<std::vector<std::size_t>>& groups);
// The moment before the win screen; a touch ends it.
void playWinMoment(PlayState& state);

// A new veil over the tile: after delayMs it brightens to the flash's peak, fades out and goes.
void flash(PlayState& state, std::size_t tile, double delayMs, const Flash& look);
// The tile's veils go at once (it moves, or the board goes).
void stopFlash(PlayState& state, std::size_t tile);
// Every veil goes, and the touch that skips the win's moment.
void stopAll(PlayState& state);
bool isShowing(const PlayState& state);

}  // namespace veltis::game::PlayCues
