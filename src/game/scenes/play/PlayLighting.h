#pragma once
// After a move has come to rest: the board's analysis, and what the screen shows of it: the pulse
// of the chains' gems, the lit pin images with their sound, and the link bars that grow from each
// lit pin towards its tiles.

#include <cstddef>
#include <optional>
#include <vector>

#include "game/scenes/play/PlayState.h"

namespace veltis::game::PlayLighting {

// Bar sizes by the pin's orientation: side pins have short bars a little away from the pin,
// CENTER pins longer ones closer in. A grown bar is five times its rest length.
struct LinkSize {
    double length = 0;
    double gap = 0;
    double growMs = 0;
    double start() const { return length / 2 + gap; }
};
LinkSize linkSizeFor(int pinOrientation);
inline constexpr double kLinkThickness = 5;
inline constexpr double kLinkGrowth = 5;
inline constexpr double kPulseStepMs = 1000;
inline constexpr double kPulseLowAlpha = 0.3;

// Four hidden bars at the pin's unlit image, added to the view after it.
void attachLinkToPin(PlayState& state, std::size_t pin);
// Grows the bars of the pin that reach a lit tile of its colour.
void displayPinLink(PlayState& state, std::size_t pin);
// Hides the four bars at their rest length; a bar hidden while growing stops growing.
void hidePinLink(PlayState& state, std::size_t pin);
bool borderTileLinkMatchTile(const PlayState& state, std::size_t pin, const LinkBar& link,
                             std::optional<std::size_t> tile);
void animateLink(PlayState& state, LinkBar& link, std::size_t pin);
// Tiles of the pin's colour above, below, left and right of its cell, in that order.
std::vector<std::size_t> getSurroundingTilesForPin(const PlayState& state, std::size_t pin);

// Pulse of a gem between full and faint opacity, a second each way, while the gem is shown.
void startPulse(PlayState& state, std::size_t tile);
// Hides the gem and stops its pulse.
void stopGem(PlayState& state, std::size_t tile);

// The board's analysis as it now stands, kept as the puzzle's lighting.
const Board::Lighting& updatePinsIfNecessary2(PlayState& state);
// The analysis and the lighting that follows it: gems of lit chains pulse, the rest go dark, lit
// pins show their lit image (with a sound for each that turns lit) and grow their bars. The board
// is then at rest; in debug builds the screen is checked against the board.
void updatePins(PlayState& state);
// Tints the pin's symbol for what it now stands on: its lit bead, or its see-through centre
// over the tile behind it (or the board).
void retintPinSymbol(PlayState& state, std::size_t pin);
// Every pin lit and every tile of a pin colour pulsing, as the last analysis found.
bool isFinished(const PlayState& state);

}  // namespace veltis::game::PlayLighting
