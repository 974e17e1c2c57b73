#pragma once
// The fonts the game asks of the platform.

namespace veltis::game::FontUtils {

inline constexpr const char* gameFont = "HelveticaNeue-Light";
inline constexpr const char* gameFontBold = "HelveticaNeue-Bold";
inline constexpr const char* tutorialFont2 = "Eraser";

}  // namespace veltis::game::FontUtils
