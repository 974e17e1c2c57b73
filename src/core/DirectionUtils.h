#pragma once
// The five directions of the board. They are plain integers because level files store pin
// orientations as numbers, and a number outside this table must survive loading unchanged.

namespace veltis::DirectionUtils {

inline constexpr int DOWN = 1;
inline constexpr int UP = 2;
inline constexpr int LEFT = 3;
inline constexpr int RIGHT = 4;
inline constexpr int CENTER = 5;

// True for the five values above.
constexpr bool isDirection(int value) {
    return value >= DOWN && value <= CENTER;
}

}  // namespace veltis::DirectionUtils
