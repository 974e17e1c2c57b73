// "Show a move" on shipped levels: from a layout halfway along the stored solution, the hand's
// moves, followed one after another, win the level in the number of moves the first search gave.

#include <gtest/gtest.h>

#include <chrono>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "core/LevelFingerprint.h"
#include "game/progress/SolutionsFile.h"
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
    void askForAMoveWithoutWaiting() {
        PlayControls::displayHint(scene());
        h->advance(300);
        const Entered* hint = lastEntered("HintLayer");
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->params.hasAction("showMoveFunction"));
        const auto params = hint->params;
        params.action("resumeFunction")();
        e().scenes().hideOverlay();
        params.action("showMoveFunction")();
    }
    void askForAMove() {
        askForAMoveWithoutWaiting();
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

    askForAMoveWithoutWaiting();
    EXPECT_FALSE(PlayHint::isThinking(state())) << "on the stored way the answer is known at once";
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(*state().shownMove, (*stored)[halfway]);
    askForAMove();
    ASSERT_TRUE(state().shownMove.has_value()) << "no move shown";
    const int predicted = state().predictedMoves;
    EXPECT_GE(predicted, 1);
    EXPECT_LE(predicted, static_cast<int>(stored->size() - halfway))
        << "a shortest way, or as short as the rest";
    while (!state().isLevelEnding()) {
        ASSERT_LT(state().movesMade - movesBefore, predicted) << "not won in the predicted moves";
        ASSERT_TRUE(state().shownMove.has_value());
        const Move move = *state().shownMove;
        expectHandOn(move);
        ASSERT_TRUE(playMove(move)) << moveToText(move);
        EXPECT_FALSE(scene().tutorial().hand()->isVisible) << "the hand goes with the move";
        if (!state().isLevelEnding()) {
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
                      ShippedLevel{"Hard Pack", 70}, ShippedLevel{"Hard Pack", 100},
                      ShippedLevel{"Expert Pack", 1}, ShippedLevel{"Expert Pack", 60}),
    [](const ::testing::TestParamInfo<ShippedLevel>& info) {
        return std::string(info.param.pack).substr(0, std::string(info.param.pack).find(' ')) +
               std::to_string(info.param.index);
    });

// On expert-058, eleven moves, the first move of a shortest way other than the stored one leaves the
// search many seconds of work; the shipped ways answer at once, the way's next move.
TEST_F(ShowMove, AnotherShortestFirstMoveOfALongLevelAnswersAtOnce) {
    enterLevel("Expert Pack", 58);
    ASSERT_EQ(state().level->levelID, "expert-058");
    const std::vector<Move> stored = *PlayHint::storedSolution(*game, *state().level);
    ASSERT_EQ(stored.size(), 11u);
    const auto ways = SolutionsFile::waysOf(game->engine.store(), *state().level->levelID);
    ASSERT_FALSE(ways.empty());
    const std::vector<Move>& way = ways.front();
    ASSERT_NE(way.front(), stored.front());
    ASSERT_TRUE(playMove(way.front()));
    askForAMoveWithoutWaiting();
    EXPECT_FALSE(PlayHint::isThinking(state()));
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(*state().shownMove, way[1]);
    EXPECT_EQ(state().predictedMoves, 10);
}

// expert-001's stored solution starts R4R R6L, two rows that turn apart: R6L first leaves the board
// off the stored way, eight moves from a win: the stored moves less R6L win in the proven length,
// so the answer comes at once, without a search, and the hand's moves win.
TEST_F(ShowMove, StoredMovesTakenInAnotherOrderAnswerAtOnce) {
    enterLevel("Expert Pack", 1);
    const std::vector<Move> stored = *PlayHint::storedSolution(*game, *state().level);
    ASSERT_EQ(movesToText(stored), "R4R R6L C3D R7R C5U R3L R10R C1D R9L");
    ASSERT_TRUE(playMove(stored[1]));
    askForAMoveWithoutWaiting();
    EXPECT_FALSE(PlayHint::isThinking(state()));
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(*state().shownMove, stored[0]);
    EXPECT_EQ(state().predictedMoves, 8);
    for (int left = 8; left > 0; --left) {
        ASSERT_TRUE(state().shownMove.has_value());
        ASSERT_TRUE(playMove(*state().shownMove));
        if (left > 1) {
            askForAMove();
        }
    }
    EXPECT_TRUE(state().isLevelEnding()) << "won";
}

// medium-026's stored solution is C1D C1D R6R R2R: C1U first leaves the board off the stored way and
// out of reach of its moves, still three moves from a win, so the answer is the search's.
class ShowMoveOffTheStoredWay : public ShowMove {
  public:
    void SetUp() override {
        enterLevel("Medium Pack", 26);
        stored = *PlayHint::storedSolution(*game, *state().level);
        ASSERT_EQ(movesToText(stored), "C1D C1D R6R R2R");
        ASSERT_TRUE(playMove(Move::column(1, DirectionUtils::UP)));
    }
    std::vector<Move> stored;
};

TEST_F(ShowMoveOffTheStoredWay, TheSearchedMovesWinInTheMovesLeft) {
    askForAMoveWithoutWaiting();
    ASSERT_TRUE(PlayHint::isThinking(state()));
    EXPECT_FALSE(state().shownMove.has_value());
    EXPECT_NE(h->findShownText(game->texts.getText("hint.thinking")), nullptr);
    for (int i = 0; i < 300 && PlayHint::isThinking(state()); ++i) {
        h->advanceFrames(1);
    }
    h->advance(600);
    EXPECT_EQ(h->findShownText(game->texts.getText("hint.thinking")), nullptr);
    EXPECT_DOUBLE_EQ(state().hintButton->alpha, 1.0);
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(state().predictedMoves, 3);
    for (int left = 3; left > 0; --left) {
        ASSERT_TRUE(state().shownMove.has_value());
        ASSERT_TRUE(playMove(*state().shownMove));
        if (left > 1) {
            askForAMove();
        }
    }
    EXPECT_TRUE(state().isLevelEnding()) << "won";
}

TEST_F(ShowMoveOffTheStoredWay, TheHintButtonStopsTheSearch) {
    askForAMoveWithoutWaiting();
    ASSERT_TRUE(PlayHint::isThinking(state()));
    const int hintsOpened = timesEntered("HintLayer");
    const std::size_t alerts = h->alerts().shown().size();
    PlayControls::displayHint(scene());
    h->advance(600);
    EXPECT_FALSE(PlayHint::isThinking(state()));
    EXPECT_EQ(timesEntered("HintLayer"), hintsOpened) << "the tap stopped the search, no hint screen";
    EXPECT_EQ(h->alerts().shown().size(), alerts);
    EXPECT_FALSE(state().shownMove.has_value());
    EXPECT_EQ(h->findShownText(game->texts.getText("hint.thinking")), nullptr);
    EXPECT_DOUBLE_EQ(state().hintButton->alpha, 1.0);
    // The next tap opens the hint screen again.
    PlayControls::displayHint(scene());
    h->advance(300);
    EXPECT_EQ(timesEntered("HintLayer"), hintsOpened + 1);
}

// hard-088 is won by R5R C8U R3R R4R C10U R7R C10D: C10U first leaves a board that no order of the
// stored moves wins in six, and a search of many frames that finds six others.
void stepOffHard088(ShowMove& test) {
    test.enterLevel("Hard Pack", 88);
    const std::vector<Move> stored = *PlayHint::storedSolution(*test.game, *test.state().level);
    ASSERT_EQ(movesToText(stored), "R5R C8U R3R R4R C10U R7R C10D");
    ASSERT_TRUE(test.playMove(stored[4]));
}

TEST_F(ShowMove, TheHintButtonPulsesWhileTheSearchRuns) {
    stepOffHard088(*this);
    askForAMoveWithoutWaiting();
    h->advanceFrames(5);
    ASSERT_TRUE(PlayHint::isThinking(state()));
    EXPECT_LT(state().hintButton->alpha, 0.95) << "fading";
    EXPECT_NE(h->findShownText(game->texts.getText("hint.thinking")), nullptr);
    for (int i = 0; i < 600 && PlayHint::isThinking(state()); ++i) {
        h->advanceFrames(1);
    }
    h->advance(600);
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(state().predictedMoves, 6);
    EXPECT_DOUBLE_EQ(state().hintButton->alpha, 1.0);
    EXPECT_EQ(h->findShownText(game->texts.getText("hint.thinking")), nullptr);
}

// Out of search time is no proof: the player is told no move was found yet, never that the board
// is far from a solution, and never under "Error".
TEST_F(ShowMove, OutOfTimeSaysNoMoveFoundYet) {
    stepOffHard088(*this);
    const std::vector<Move> stored = *PlayHint::storedSolution(*game, *state().level);
    state().hintSearchTime = std::chrono::nanoseconds(1);
    const std::size_t alerts = h->alerts().shown().size();
    askForAMove();
    EXPECT_FALSE(state().shownMove.has_value());
    ASSERT_EQ(h->alerts().shown().size(), alerts + 1);
    EXPECT_EQ(h->alerts().shown().back().title, game->texts.getText("hint.notfound.title"));
    EXPECT_EQ(h->alerts().shown().back().message, game->texts.getText("hint.notfound"));
    ASSERT_TRUE(h->alerts().answer(1));
    h->advance(600);
    EXPECT_EQ(state().movesMade, 0) << "restarted";
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(*state().shownMove, stored.front());
}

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
    EXPECT_EQ(h->alerts().shown().back().title, game->texts.getText("hint.toofar.title"));
    EXPECT_NE(h->alerts().shown().back().title, game->texts.getText("error-title"));
    ASSERT_TRUE(h->alerts().answer(1));
    h->advance(600);
    EXPECT_EQ(state().movesMade, 0) << "restarted";
    // As after the restart button: on a fresh install the levels beside this one are locked.
    EXPECT_FALSE(state().nextButton->isVisible);
    EXPECT_FALSE(state().previousButton->isVisible);
    ASSERT_TRUE(state().shownMove.has_value());
    EXPECT_EQ(*state().shownMove, stored->front());
    expectHandOn(stored->front());
    EXPECT_TRUE(state().moveShown);
}

}  // namespace
}  // namespace veltis::game::testing
