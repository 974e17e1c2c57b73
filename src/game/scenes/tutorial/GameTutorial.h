#pragma once
// The guidance over the board on the first seven levels of the initial pack: a one-line
// instruction near the top and, on levels 1 to 5, a hand sweeping across the tile to move. The
// play scene says when; this module says what, for the navigator's current level.

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/board/TileSquare.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/LevelSession.h"
#include "game/toolkit/TextHelper.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class GameTutorial {
  public:
    static constexpr int LAST_GUIDED_LEVEL = LevelSession::LAST_GUIDED_LEVEL;
    static constexpr const char* HAND_IMAGE = "assets/icons/icon-hand.png";
    static constexpr double HAND_SIZE = 65;
    static constexpr double LABEL_SIZE = 15;
    static constexpr double SWEEP_MS = 2500;
    static constexpr double HAND_FADE_IN_MS = 500;
    static constexpr int SWEEPS = 3;
    // Colour of the tile the hand points at on levels 1 to 4: red. The instruction keys
    // still say "white"; the texts shown say red.
    static constexpr int RED_TILE_COLOR = 13;

    enum class Hand { None, Down, Up, Left, Right };
    struct Guidance {
        std::optional<std::string> instructionKey;
        double delayMs = 0;
        Hand hand = Hand::None;
        // Otherwise the first red tile.
        bool startsOnRow1Column2 = false;
    };
    // What a level of the initial pack shows; nothing from level 7 on.
    static Guidance guidanceFor(int levelIndex);

    GameTutorial(engine::Engine& engine, const TextHelper& texts, const GameNavigator& navigator);
    ~GameTutorial();
    GameTutorial(const GameTutorial&) = delete;
    GameTutorial& operator=(const GameTutorial&) = delete;

    // Fresh registries, a new group in the view holding the label and the hand; the caller keeps
    // the group.
    engine::GroupPtr init(engine::Group& sceneView, const engine::GroupPtr& tutorialGroup);
    // init's group when there is nothing to reuse (first call, or the label went with an earlier
    // scene); otherwise null and the caller keeps its group.
    engine::GroupPtr initIfNecessary(engine::Group& sceneView, const engine::GroupPtr& tutorialGroup);
    // Starts the current level's guidance; tiles is the board's tile list in build order.
    void displayTutorial(engine::Group& sceneView, const engine::GroupPtr& tutorialGroup,
                         const std::vector<TileSquare>& tiles);
    // The level is solved: the hand goes at once, the instruction fades out.
    void reset(engine::Group& sceneView, const engine::GroupPtr& tutorialGroup);
    // Stops everything at once; the instruction's text stays, invisible.
    void cancelAnimation();

    // One move shown on any level ("Show a move"): the same hand and sweeps over the tile, in the
    // move's direction. init or initIfNecessary first.
    void showMove(engine::Group& sceneView, const TileSquare& tile, Hand hand, double tileSide);
    // The hand goes at once with its sweeps; the instruction stays as it is.
    void hideHand();

    // Whether the current level is one of the guided ones.
    bool isGuidedLevel() const;

    const engine::TextPtr& label() const { return label_; }
    const engine::ImagePtr& hand() const { return hand_; }

  private:
    void showInstruction(const std::string& key, bool fromTransparent);
    void sweep(Hand hand, double startX, double startY, double distance, engine::Group& sceneView);
    // Three sweeps from the tile, the first now.
    void sweepsOver(const TileSquare& tile, Hand hand, double tileSide, engine::Group& sceneView);

    engine::Engine& engine_;
    const TextHelper& texts_;
    const GameNavigator& navigator_;
    std::optional<TimerManager> timers_;
    std::optional<TransitionManager> transitions_;
    engine::TextPtr label_;
    engine::ImagePtr hand_;
    engine::GroupPtr group_;
};

}  // namespace veltis::game
