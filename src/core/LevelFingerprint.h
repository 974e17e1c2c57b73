#pragma once
// A level's content fingerprint: what a player plays on that level, hashed, so that a saved
// result can tell whether it was made on the level as it stands. Levels keep their identifiers
// when they are made again; the fingerprint changes with their content.
//
// The hashed text, in this order and with no spaces:
//   "veltis-level-1" ";g" rows "x" columns
//   then for each tile of the start layout in build order (GameLevel::tilesInCellOrder of
//   playLayout): ";t" row "," column "," colour index
//   then for each pin in stored order: ";p" row "," column "," colour index "," orientation
// Numbers are decimal; an absent grid size is 0. The hash is 64-bit FNV-1a over the text's
// bytes, written as 16 lower-case hexadecimal digits. Pin sizes, the tile size, the solved
// layout (one solution among others) and the lock flag are not part of it. A change of this
// text is a change of every level's fingerprint: it takes a new version word.

#include <cstdint>
#include <string>

#include "core/GameLevel.h"

namespace veltis::LevelFingerprint {

// The text that is hashed (see above).
std::string canonicalText(const GameLevel& level);
std::uint64_t fnv1a64(const std::string& bytes);
// "0123456789abcdef".
std::string of(const GameLevel& level);

}  // namespace veltis::LevelFingerprint
