/*
 * Writes the content that matters for play as one text and hashes it into a fixed-length string.
 */
#include "core/LevelFingerprint.h"

#include <cstdio>

namespace veltis::LevelFingerprint {

std::string canonicalText(const GameLevel& level) {
    const int rows = level.gridRows.value_or(0);
    const int columns = level.gridColumns.value_or(0);
    std::string text = "veltis-level-1;g" + std::to_string(rows) + "x" + std::to_string(columns);
    // Going through cell order means that reordering stored tiles leaves the text unchanged,
    // whereas reordering pins changes it.
    for (const TileData& tile : GameLevel::tilesInCellOrder(level.playLayout(), rows, columns)) {
        text += ";t" + std::to_string(tile.row) + "," + std::to_string(tile.col) + "," +
                std::to_string(tile.colorIndex);
    }
    for (const GamePin& pin : level.pins()) {
        text += ";p" + std::to_string(pin.gridRow) + "," + std::to_string(pin.gridCol) + "," +
                std::to_string(pin.colorIndex) + "," + std::to_string(pin.orientation);
    }
    return text;
}

std::uint64_t fnv1a64(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Without the cast, a byte of 0x80 or more could sign-extend where char is signed and
        // alter the hash's upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string of(const GameLevel& level) {
    // Sixteen digits and the terminating null; zero padding keeps the length constant for small
    // hashes.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(canonicalText(level))));
    return hex;
}

}  // namespace veltis::LevelFingerprint
