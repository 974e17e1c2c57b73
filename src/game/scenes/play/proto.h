#pragma once
// The play scene: one level of the navigator's current pack on the board, played by swipes.
// Its parts: set-up and layout (here and PlayLayout), moves (PlayMoves), lighting
// (PlayLighting, with its light cues in PlayCues), display and controls (PlayControls), level
// end (PlayLevelEnd). How the level is played (pack, tutorial or daily level) is its session's
// answer, taken with the level.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/board/TileSquare.h"
#include "game/progress/LevelSession.h"
#include "game/scenes/play/PlayState.h"
#include "game/scenes/tutorial/GameTutorial.h"
#include "game/toolkit/TouchManager.h"

namespace veltis::game {

class proto : public engine::Scene, public std::enable_shared_from_this<proto> {
  public:
    static constexpr const char* NAME = "proto";
    static constexpr const char* CHIME_FILE = "assets/sounds/chime.wav";

    explicit proto(Game& game);
    ~proto() override;

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;
    void overlayBegan(const std::string& overlayName, const engine::SceneParams& params) override;
    void overlayEnded(const std::string& overlayName) override;

    // Restarts the current level in place.
    void didPressRefresh();
    // Tears the board down and goes where the session's back key or menu leads. The caller has
    // stopped listening already.
    void leavePlayScene(bool byBackKey);
    void registerBackAction();
    // Whether it changed anything. Works only while a move is under way: its slides, then once
    // it has come to rest its lighting and completion test.
    bool didEnterFrame();
    // The swipe detector's delegate.
    void didSwipeBoard(TouchManager& detector, KSwipeType type);
    // A swipe that started at the point, in a direction of DirectionUtils.
    void didSwipeAt(double x, double y, int direction);

    // Touches and frames while the board may change.
    void startListening();
    void stopListening();
    void startListeningToTouches();
    void stopListeningToTouches();

    // Level 1 to 7 of the initial pack.
    bool isGuidedLevel() const;
    // The board's tile list as the tutorial reads it.
    std::vector<TileSquare> tileSquares() const;

    // Takes the navigator's current level and play mode, and the session it is played in.
    void takeCurrentLevel();
    // The session changes mid-level only when the win screen leaves the tutorial.
    void takeSession();
    const LevelSession& session() const { return *session_; }

    Game& game() { return game_; }
    PlayState& state() { return *state_; }
    const PlayState& state() const { return *state_; }
    GameTutorial& tutorial() { return tutorial_; }
    TouchManager& touchManager() { return touch_; }
    engine::SoundHandle chime() const { return chime_; }

  private:
    void enter();
    // The lighting of a move that has come to rest, then the win or the out-of-moves check.
    bool lightAfterMove();
    // A new attempt at the current level: its record, budget, count and clock.
    void startAttempt();
    // The current level's board, tiles and pins, built afresh and at rest.
    void buildBoard();
    bool onKey(const engine::KeyEvent& event);
    void startListeningToKeys();
    void stopListeningToKeys();
    void clearLevelEndTimers();
    // Everything an earlier entry built, for a scene entered again without being removed.
    void clearScreen();

    Game& game_;
    // The engine outlives every scene; the game may not, so teardown only touches this.
    engine::Engine& engine_;
    GameTutorial tutorial_;
    TouchManager touch_;
    std::shared_ptr<PlayState> state_;
    const LevelSession* session_ = nullptr;
    std::optional<engine::ListenerId> frameListener_;
    std::optional<engine::ListenerId> keyListener_;
    std::optional<engine::ListenerId> cursorTouchListener_;
    // Keys whose press this scene used: their release is its too.
    std::set<std::string> usedKeys_;
    engine::SoundHandle chime_;
    bool hasEntered_ = false;
};

// Registers the scene under "proto".
void registerPlayScene(Game& game);

}  // namespace veltis::game
