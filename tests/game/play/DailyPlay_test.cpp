// The daily level played to a win on the real play scene.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "game/scenes/play/PlayHint.h"
#include "json/JsonText.h"

namespace veltis::game::testing {
namespace {

constexpr std::int64_t kDay = 20454;  // 2026-01-01, solved in six moves

std::string readFile(const std::filesystem::path& path) {
    return json::readFile(path).text.value_or("");
}

class DailyPlay : public PlaySceneTest {
  protected:
    void openToday() {
        auto& daily = game->daily;
        daily.prepare();
        for (int i = 0; i < 5000 && daily.state() == DailyChallenge::State::Working; ++i) {
            h->advanceFrames(1);
        }
        ASSERT_EQ(daily.state(), DailyChallenge::State::Ready);
        daily.makeCurrent(nav(), game->scoring);
        e().scenes().gotoScene(proto::NAME);
        h->advanceFrames(1);
    }
};

TEST_F(DailyPlay, AWinIsSavedWithItsRatingAndPointsButOpensNoPackLevel) {
    h->platform().setUtcNow(kDay * 86400 + 3600);
    const std::filesystem::path unlock = h->documentsDir() / "topunlocklevel";
    const std::string unlockBefore = readFile(unlock);
    const auto pointsBefore = game->scoring.getPoints();
    openToday();
    // The budget is the proven shortest solution: not one move to spare.
    EXPECT_EQ(state().moveBudget, 6);
    EXPECT_FALSE(state().nextButton->isVisible);
    EXPECT_FALSE(state().previousButton->isVisible);
    // Its HUD line is its day, not a place in a pack.
    EXPECT_EQ(state().levelIndexText->text(), "2026-01-01");
    EXPECT_EQ(state().packSizeText->text(), "");
    for (const Move& move : game->daily.solution()) {
        ASSERT_TRUE(playMove(move)) << moveToText(move);
    }
    EXPECT_TRUE(state().isLevelEnding());
    h->advance(1500);

    const DailyResult* result = game->daily.records().resultFor(kDay);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->moves, 6);
    EXPECT_EQ(result->rating, 2) << "within the moves and the time";
    EXPECT_EQ(game->daily.records().currentStreak(kDay), 1);
    const auto saved = nlohmann::json::parse(readFile(h->documentsDir() / DailyChallenge::RESULTS_FILE));
    EXPECT_EQ(saved["results"][0]["day"], kDay);
    // Counted for the points like any level, and for no pack.
    EXPECT_GT(game->scoring.getPoints(), pointsBefore);
    EXPECT_EQ(game->scoring.levels().back().levelid, "daily-2026-01-01");
    EXPECT_EQ(readFile(unlock), unlockBefore);
    ASSERT_NE(lastEntered("GameStats"), nullptr);

    // Its level list is the pack list.
    scene().leavePlayScene(false);
    h->advance(600);
    EXPECT_NE(lastEntered("PackSelection"), nullptr);
}

// Along the daily level's own solution "Show a move" knows the answer: its next move, at once.
TEST_F(DailyPlay, ShowAMoveOnTheWayAnswersAtOnceWithTheNextStoredMove) {
    h->platform().setUtcNow(kDay * 86400 + 3600);
    openToday();
    const std::vector<Move> solution = game->daily.solution();
    ASSERT_EQ(solution.size(), 6u);
    for (std::size_t done = 0; done < solution.size(); ++done) {
        PlayHint::showMove(scene());
        EXPECT_FALSE(PlayHint::isThinking(state())) << "no search after " << done;
        ASSERT_TRUE(state().shownMove.has_value()) << done;
        EXPECT_EQ(*state().shownMove, solution[done]) << done;
        EXPECT_EQ(state().predictedMoves, static_cast<int>(solution.size() - done));
        ASSERT_TRUE(playMove(solution[done]));
    }
    EXPECT_TRUE(state().isLevelEnding());
}

}  // namespace
}  // namespace veltis::game::testing
