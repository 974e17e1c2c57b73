/*
 * Checks that a level's fingerprint follows the board as it is played and ignores the rest of the
 * record. The hash, the canonical text and the finished value are checked separately, so a failure
 * narrows down which of them moved. The level cases start from one sample, built anew for each
 * use.
 */
#include "core/LevelFingerprint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace veltis {
namespace {

using nlohmann::json;

// The tiles are listed against cell order, (2,1) first and (1,1) last, so that sorting can be told
// from copying. Fields the fingerprint skips, such as tileSize and winConfiguration, are filled in
// so that the cases below have something to change.
GameLevel sample() {
    return GameLevel::deserialize(json::parse(R"({"levelID": "hard-084", "gridRows": 2, "gridColumns": 3,
        "tileSize": 40,
        "startConfiguration": [{"row": 2, "col": 1, "colorIndex": 7}, {"row": 1, "col": 2, "colorIndex": 5},
                               {"row": 1, "col": 1, "colorIndex": 5}],
        "winConfiguration": [{"row": 1, "col": 1, "colorIndex": 5}],
        "pinConfiguration": [{"colorIndex": 5, "gridRow": 1, "gridCol": 1, "orientation": 3, "pinSize": "small"},
                             {"colorIndex": 5, "gridRow": 1, "gridCol": 2, "orientation": 4}]})"));
}

TEST(LevelFingerprint, HashIsSixtyFourBitFnv1a) {
    // Published FNV-1a test vectors.
    EXPECT_EQ(LevelFingerprint::fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(LevelFingerprint::fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(LevelFingerprint::fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

// Tiles are written as row, column, colour and sorted by cell, pins as row, column, colour,
// orientation. The tile stored first, (2,1) with colour 7, therefore comes last among the tiles as
// t2,1,7.
TEST(LevelFingerprint, CanonicalTextIsTheDocumentedOne) {
    // Saved records hold fingerprints: this text may only change with a new version word.
    EXPECT_EQ(LevelFingerprint::canonicalText(sample()),
              "veltis-level-1;g2x3;t1,1,5;t1,2,5;t2,1,7;p1,1,5,3;p1,2,5,4");
    const std::string fingerprint = LevelFingerprint::of(sample());
    // 64 bits at four bits per hex digit make 16 characters, so leading zeros have to be kept.
    EXPECT_EQ(fingerprint.size(), 16u);
    EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos) << fingerprint;
}

TEST(LevelFingerprint, FollowsWhatIsPlayedAndNothingElse) {
    const std::string base = LevelFingerprint::of(sample());
    struct Case {
        const char* change;
        std::function<void(GameLevel&)> apply;
        bool changesFingerprint;
    };
    const Case cases[] = {
        {"grid rows", [](GameLevel& l) { l.gridRows = 3; }, true},
        {"grid columns", [](GameLevel& l) { l.gridColumns = 4; }, true},
        {"a tile's colour", [](GameLevel& l) { (*l.startConfiguration)[0].colorIndex = 8; }, true},
        {"a tile's cell", [](GameLevel& l) { (*l.startConfiguration)[0].col = 3; }, true},
        {"a tile more",
         [](GameLevel& l) {
             // Cell (2,3) is free in the 2 by 3 sample, so this adds a tile and does not repeat a
             // cell.
             l.startConfiguration->push_back({2, 3, 9});
         },
         true},
        {"a pin's colour", [](GameLevel& l) { (*l.pinConfiguration)[1].colorIndex = 7; }, true},
        {"a pin's cell", [](GameLevel& l) { (*l.pinConfiguration)[1].gridCol = 3; }, true},
        {"a pin's side", [](GameLevel& l) { (*l.pinConfiguration)[1].orientation = 2; }, true},
        {"the identifier", [](GameLevel& l) { l.levelID = "hard-085"; }, false},
        {"the tile size", [](GameLevel& l) { l.tileSize = 55; }, false},
        {"a pin's size", [](GameLevel& l) { (*l.pinConfiguration)[0].pinSize = "large"; }, false},
        {"the solved layout", [](GameLevel& l) { l.winConfiguration->clear(); }, false},
        {"the tiles' stored order",
         [](GameLevel& l) { std::swap((*l.startConfiguration)[0], (*l.startConfiguration)[2]); }, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own level, otherwise one change would carry over into the next
        // comparison.
        GameLevel level = sample();
        c.apply(level);
        // Comparing the two booleans fails both for a change that goes unnoticed and for one that
        // should not have counted.
        EXPECT_EQ(LevelFingerprint::of(level) != base, c.changesFingerprint) << c.change;
    }
}

}  // namespace
}  // namespace veltis
