// Every shipped level played to a win with its stored solution, through swipes on the scene.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "SceneFixture.h"
#include "core/Board.h"
#include "core/DirectionUtils.h"

namespace veltis::game::testing {
namespace {

// Two tests share this fixture. The parameterised one takes a pack name, looks up each level's
// stored moves by identifier and swipes them on the scene, expecting the level to end on the last
// move and not sooner. The plain one writes a scoring file of old records, has the game load it,
// and checks the move budget each level then gets.
class ShippedSolutions : public PlaySceneTest, public ::testing::WithParamInterface<const char*> {
  public:
    ShippedSolutions() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}
};

// Seven levels made again under their identifiers need one move more than before: a best saved on
// the old content (below the proven optimum) does not set the budget of the new one.
TEST_F(ShippedSolutions, ABestSavedOnALevelsEarlierContentIsNoBudget) {
    // Each oldBest is one below its optimum, so a budget taken from the record would show:
    // hard-041 would allow 6 moves where 7 are needed.
    const struct {
        const char* id;
        int index, oldBest, optimum;
    } cases[] = {{"hard-041", 41, 6, 7}, {"hard-046", 46, 6, 7}, {"hard-050", 50, 6, 7},
                 {"hard-084", 84, 7, 8}, {"hard-087", 87, 7, 8}, {"hard-090", 90, 7, 8},
                 {"hard-092", 92, 7, 8}};
    nlohmann::json records = nlohmann::json::array();
    for (const auto& c : cases) {
        records.push_back(
            {{"levelid", c.id}, {"moves", c.oldBest}, {"elapsedtime", 40000}, {"levelIndex", c.index}});
    }
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before init() runs.
    std::ofstream(h->documentsDir() / "scoring") << records.dump();
    // The fixture has already built the game, so the scoring must be initialised again to take in
    // the records just written.
    game->scoring.init();
    for (const auto& c : cases) {
        enterLevel("Hard Pack", c.index);
        // Ties the index to the identifier: if the pack's order changed, the budget below would be
        // compared with another level's optimum.
        ASSERT_EQ(*state().level->levelID, c.id);
        EXPECT_EQ(state().moveBudget, c.optimum) << c.id;
        // The old record loses its say over the budget but still counts as a completion.
        EXPECT_EQ(game->scoring.isLevelCompleted(state().level.get()) >= 1, true) << c.id << " stays solved";
    }
}

TEST_P(ShippedSolutions, EveryLevelIsWonWithItsSolution) {
    const std::string packName = GetParam();
    const auto byId = GameHarness::shippedSolutions();
    std::shared_ptr<GamePack> pack;
    for (const auto& p : nav().getPackList()) {
        if (p->packName == packName) {
            pack = p;
        }
    }
    ASSERT_TRUE(pack);
    // An empty pack would skip the loop and pass without playing anything.
    ASSERT_FALSE(pack->levels.empty());
    for (std::size_t i = 0; i < pack->levels.size(); ++i) {
        const GameLevel& level = *pack->levels[i];
        const std::string id = level.levelID->get<std::string>();
        const auto solution = byId.find(id);
        ASSERT_NE(solution, byId.end()) << id << " has no stored solution";
        const auto moves = movesFromText(solution->second);
        ASSERT_TRUE(moves.has_value()) << id << ": " << solution->second;
        enterLevel(packName, static_cast<int>(i) + 1);
        // Checked before the first swipe, so a budget that is too small is reported as such and
        // not as a level that ended early.
        ASSERT_LE(static_cast<int>(moves->size()), state().moveBudget)
            << id << " needs more moves than it allows";
        for (const Move& move : *moves) {
            // Together with the check after the loop, this pins the win to the last move: a
            // three-move solution must find the level still open before moves 1, 2 and 3, and
            // ending after the third.
            ASSERT_FALSE(state().isLevelEnding()) << id << " ended before " << moveToText(move);
            // playMove() runs frames until the board is at rest, so the next swipe and the next
            // look at the level's end meet a settled board.
            ASSERT_TRUE(playMove(move)) << id << ": " << moveToText(move) << " was not taken";
        }
        EXPECT_TRUE(state().isLevelEnding()) << id << " is not won after " << solution->second;
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene("proto");
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedSolutions,
                         ::testing::Values(GameNavigator::INITIAL_PACK, GameNavigator::BEGINNER_PACK,
                                           GameNavigator::MEDIUM_PACK, GameNavigator::HARD_PACK));

}  // namespace
}  // namespace veltis::game::testing
