// "Show a move" on shipped levels: from a layout halfway along the stored solution, the hand's
// moves, followed one after another, win the level in the number of moves the first search gave.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "core/LevelFingerprint.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/PlayHint.h"

namespace veltis::game::testing {
namespace {

struct ShippedLevel {
    const char* pack;
    int index;
};

void PrintTo(const ShippedLevel& level, std::ostream* out) {
    *out << level.pack << " " << level.index;
}

class ShowMove : public PlaySceneTest {
  public:
    ShowMove() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}

    // Through the hint screen's button: the hint closes, then the move is asked for.
    void askForAMove() {
        PlayControls::displayHint(scene());
        h->advance(300);
        const Entered* hint = lastEntered("HintLayer");
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->params.hasAction("showMoveFunction"));
        const auto params = hint->params;
        params.action("resumeFunction")();
        e().scenes().hideOverlay();
        params.action("showMoveFunction")();
        for (int i = 0; i < 300 && state().hintSearch; ++i) {
            h->advanceFrames(1);
        }
        h->advance(600);  // the hand fades in
    }

    // The hand stands over a tile of the move's line, the sweep under way.
    void expectHandOn(const Move& move) {
        const auto& hand = scene().tutorial().hand();
        ASSERT_TRUE(hand->isVisible);
        EXPECT_GT(hand->alpha, 0.5);
        bool over = false;
        for (const TileSquare& tile : scene().tileSquares()) {
            const bool onLine = (move.isRow ? tile.tile.tileRow : tile.tile.tileColumn) == move.index;
            const double dx = hand->x - (tile.square->x + GameTutorial::HAND_SIZE * 0.3);
            const double dy = hand->y - (tile.square->y - GameTutorial::HAND_SIZE * 0.2);
            const double side = tile.square->contentWidth();
            over = over || (onLine && std::abs(dx) <= side && std::abs(dy) <= side);
        }
        EXPECT_TRUE(over) << "hand not over the line of " << moveToText(move);
    }
};

class ShowMoveOnShippedLevels : public ShowMove, public ::testing::WithParamInterface<ShippedLevel> {};

TEST_P(ShowMoveOnShippedLevels, TheHandsMovesWinInThePredictedNumberOfMoves) {
    const ShippedLevel& param = GetParam();
    enterLevel(param.pack, param.index);
    const auto stored = PlayHint::storedSolution(*game, *state().level);
    ASSERT_TRUE(stored.has_value());
    const std::size_t halfway = stored->size() / 2;
    for (std::size_t i = 0; i < halfway; ++i) {
        ASSERT_TRUE(playMove((*stored)[i]));
    }
    const int movesBefore = state().movesMade;

    askForAMove();
    ASSERT_TRUE(state().shownMove.has_value()) << "no move shown";
    const int predicted = state().predictedMoves;
    EXPECT_GE(predicted, 1);
    EXPECT_LE(predicted, static_cast<int>(stored->size() - halfway))
        << "a shortest way, or as short as the rest";
    while (!state().isLevelEnding) {
        ASSERT_LT(state().movesMade - movesBefore, predicted) << "not won in the predicted moves";
        ASSERT_TRUE(state().shownMove.has_value());
        const Move move = *state().shownMove;
        expectHandOn(move);
        ASSERT_TRUE(playMove(move)) << moveToText(move);
        EXPECT_FALSE(scene().tutorial().hand()->isVisible) << "the hand goes with the move";
        if (!state().isLevelEnding) {
            askForAMove();
            EXPECT_EQ(state().predictedMoves, predicted - (state().movesMade - movesBefore));
        }
    }
    EXPECT_EQ(state().movesMade - movesBefore, predicted);
    h->advance(1500);
    // The record says a move was shown, and the win is rated solved, not within the reference.
    const auto& records = game->scoring.levels();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().levelid, *state().level->levelID);
    EXPECT_TRUE(records.back().moveShown);
    // New records keep the content they were made on.
    EXPECT_EQ(records.back().fingerprint, LevelFingerprint::of(*state().level));
    EXPECT_EQ(game->scoring.isLevelCompleted(state().level.get()), 1);
    // The win screen is told, to say so.
    h->advance(2000);
    const Entered* stats = lastEntered("GameStats");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->params.data.value("moveshown", false), true);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ShowMoveOnShippedLevels,
    ::testing::Values(ShippedLevel{"Beginner Pack", 50}, ShippedLevel{"Medium Pack", 1},
                      ShippedLevel{"Medium Pack", 30}, ShippedLevel{"Medium Pack", 60},
                      ShippedLevel{"Medium Pack", 90}, ShippedLevel{"Medium Pack", 120},
                      ShippedLevel{"Hard Pack", 1}, ShippedLevel{"Hard Pack", 40},
                      ShippedLevel{"Hard Pack", 70}, ShippedLevel{"Hard Pack", 100}),
    [](const ::testing::TestParamInfo<ShippedLevel>& info) {
        return std::string(info.param.pack).substr(0, std::string(info.param.pack).find(' ')) +
               std::to_string(info.param.index);
    });

// One move left and no win in one: a restart is offered; taken, the hand shows the stored first move.
TEST_F(ShowMove, TooFarOffersARestartThenShowsTheStoredFirstMove) {
    enterLevel("Medium Pack", 1);
    const auto stored = PlayHint::storedSolution(*game, *state().level);
    ASSERT_TRUE(stored.has_value());
    while (state().movesLeft > 1) {
        const int direction = state().movesMade % 2 == 0 ? DirectionUtils::RIGHT : DirectionUtils::LEFT;
        ASSERT_TRUE(playMove(Move::row(1, direction)));
    }
    const std::size_t alertsBefore = h->alerts().shown().size();
    askForAMove();
    EXPECT_FALSE(state().shownMove.has_value());
    ASSERT_EQ(h->alerts().shown().size(), alertsBefore + 1);
    EXPECT_EQ(h->alerts().shown().back().message, game->texts.getText("hint.toofar"));
    ASSERT_TRUE(h->alerts().answer(1));
    h->advance(600);
    EXPECT_EQ(state().movesMade, 0) << "restarted";
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(*state().shownMove, stored->front());
    expectHandOn(stored->front());
    EXPECT_TRUE(state().moveShown);
}

}  // namespace
}  // namespace veltis::game::testing
