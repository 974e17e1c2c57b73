#pragma once
// The two ends of an attempt: the win (record, unlock, then the win screen or the next tutorial
// step) and running out of moves (the no-more-moves screen), with the actions that resume play.

namespace veltis::game {
class proto;
}

namespace veltis::game::PlayLevelEnd {

inline constexpr double kEndPauseMs = 500;
inline constexpr double kTutorialNextLevelMs = 1000;
inline constexpr double kTutorialFadeMs = 400;
inline constexpr double kStatsShowMs = 250;
inline constexpr double kGameOverShowMs = 1000;
inline constexpr int kChimeChannel = 1;

// The completion test held: runs once, the frame handler stops with it.
void win(proto& scene);
// At rest and incomplete: with no moves left, the no-more-moves screen opens 500 ms later.
// True when it did (the level ends).
bool checkNoMoreMoves(proto& scene);

// Actions handed to the win screen and the no-more-moves screen.
void resumeFunction(proto& scene);
void refreshFunction(proto& scene);
void quitFunction(proto& scene);
void restartAfterNoMoreMoves(proto& scene);

}  // namespace veltis::game::PlayLevelEnd
