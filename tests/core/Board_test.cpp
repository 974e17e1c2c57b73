/*
 * Checks Board's rules on small boards written as text rows. Tables of cases drive the move,
 * completion and lighting checks: a case builds its board through makeBoard, plays or queries it,
 * and compares the outcome with the expected rows, flag or pin groups. A seeded random run then
 * checks what a move must leave alone. Rows, columns and pin positions count from 1, cell and pin
 * indices from 0.
 */
#include "core/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <stdexcept>

#include "BoardRows.h"
#include "core/DirectionUtils.h"
#include "core/GameLevel.h"

namespace veltis {
namespace {

// Pins for tests that are not about pins: the constructor wants a valid set, and one pin alone is
// refused. They stand in row 1, columns 1 and 2, so the board needs at least two columns.
const std::vector<BoardPin> TWO_PINS = {{1, 1, DirectionUtils::UP, 9}, {1, 2, DirectionUtils::UP, 9}};

struct MoveCase {
    const char* name;
    std::vector<std::string> before;
    const char* moves;
    std::vector<std::string> after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MoveCase; without it a failure would show the struct as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(BoardMoves, RotateTheLineSkippingEmptyCells) {
    const MoveCase& c = GetParam();
    Board board = makeBoard(c.before, TWO_PINS);
    const auto moves = movesFromText(c.moves);
    ASSERT_TRUE(moves.has_value());
    for (const Move& move : *moves) {
        ASSERT_TRUE(board.canPlay(move)) << moveToText(move);
        board.apply(move);
    }
    EXPECT_EQ(rowsOf(board), c.after);
}

// The tile that leaves a line at one end comes in at the other. ColumnWithHole turns 1, empty, 2
// into 2, empty, 1. In Sequence the moves build on each other: R1L turns 12 over 34 into 21 over
// 34, then C2D swaps the 1 and the 4, giving 24 over 31. SingleTileLine is playable though nothing
// changes place.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardMoves,
    testing::Values(
        // A, B, C on columns 1, 3 and 4 swiped left end as B, (empty), C, A.
        MoveCase{"HoleLeft", {"1.23", "4444"}, "R1L", {"2.31", "4444"}},
        MoveCase{"HoleRight", {"1.23", "4444"}, "R1R", {"3.12", "4444"}},
        MoveCase{"FullRowLeft", {"123", "444"}, "R1L", {"231", "444"}},
        MoveCase{"FullRowRight", {"123", "444"}, "R1R", {"312", "444"}},
        MoveCase{"OtherRowUntouched", {"123", "456", "789"}, "R2L", {"123", "564", "789"}},
        MoveCase{"ColumnUp", {"1.", "2.", "35"}, "C1U", {"2.", "3.", "15"}},
        MoveCase{"ColumnDown", {"1.", "2.", "35"}, "C1D", {"3.", "1.", "25"}},
        MoveCase{"ColumnWithHole", {"13", ".4", "25"}, "C1D", {"23", ".4", "15"}},
        MoveCase{"SingleTileLine", {"1.", "23"}, "C2U C2D", {"1.", "23"}},
        MoveCase{"Sequence", {"12", "34"}, "R1L C2D", {"24", "31"}},
        MoveCase{"TenWide", {"1234567891", "2222222222"}, "R1R R1R", {"9112345678", "2222222222"}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// Column 2 holds no tile, so there is nothing to rotate. Row 1 has a tile but is refused with UP,
// because a row turns only left or right, and row 3 is refused because the board has two rows.
TEST(BoardMoves, LineWithoutTilesCannotBePlayed) {
    const Board board = makeBoard({"1.", "2."}, TWO_PINS);
    EXPECT_FALSE(board.canPlay(Move::column(2, DirectionUtils::UP)));
    EXPECT_TRUE(board.canPlay(Move::column(1, DirectionUtils::UP)));
    EXPECT_FALSE(board.canPlay(Move::row(1, DirectionUtils::UP)));
    EXPECT_FALSE(board.canPlay(Move::row(3, DirectionUtils::LEFT)));
}

// A word is R or C, an index from 1 to 10 without a leading zero, and a direction that fits the
// line. Extra spaces are accepted, but one bad word, such as the last one in R2L C, fails the
// whole text; no partial list comes back.
TEST(MoveText, RoundTripsAndRejectsMalformedWords) {
    const std::vector<Move> moves = {Move::row(2, DirectionUtils::LEFT), Move::column(3, DirectionUtils::UP),
                                     Move::row(10, DirectionUtils::RIGHT),
                                     Move::column(1, DirectionUtils::DOWN)};
    EXPECT_EQ(movesToText(moves), "R2L C3U R10R C1D");
    EXPECT_EQ(movesFromText("R2L C3U R10R C1D"), moves);
    EXPECT_EQ(movesFromText("  R2L   C3U "), (std::vector<Move>{moves[0], moves[1]}));
    EXPECT_EQ(movesFromText(""), std::vector<Move>{});
    for (const char* bad : {"R2U", "C3L", "R0L", "R11L", "X2L", "R02L", "R2", "r2l", "R2L C"}) {
        EXPECT_FALSE(movesFromText(bad).has_value()) << bad;
    }
    for (const Move& move : moves) {
        EXPECT_EQ(move.inverse().inverse(), move);
        EXPECT_NE(move.inverse(), move);
    }
}

struct CompletionCase {
    const char* name;
    std::vector<std::string> rows;
    // The order is part of a case: the two SharedCell cases have the same rows and the same four
    // pins, and only the order of the pins changes the outcome.
    std::vector<BoardPin> pins;
    bool complete;
};

void PrintTo(const CompletionCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardCompletion : public testing::TestWithParam<CompletionCase> {};

// Board has two ways to tell that it is solved, isComplete and the flag in lighting. Both are held
// to one expected value, so a change made to only one of them shows here.
TEST_P(BoardCompletion, FollowsTheAnalysisAndTheLighting) {
    const CompletionCase& c = GetParam();
    const Board board = makeBoard(c.rows, c.pins);
    EXPECT_EQ(board.isComplete(), c.complete);
    EXPECT_EQ(board.lighting().isComplete, c.complete) << "the full analysis answers as the quick one";
}

// Completion needs the pins of a colour joined and no tile of a pinned colour left unlit. RowChain
// joins columns 1 and 3 through 333, while Diagonal fails because cells touch by their sides only.
// StrayTileOfPinColour has the same chain, but nothing lights the 3 at row 3, column 3. In
// CenterOnEmptyBesideChain the CENTER pin has no tile under it and connects to the 3 on its left.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardCompletion,
    testing::Values(
        CompletionCase{
            "RowChain", {"333", "111"}, {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}}, true},
        CompletionCase{"BrokenChain",
                       {"343", "111"},
                       {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}},
                       false},
        CompletionCase{
            "Diagonal", {"31", "13"}, {{1, 1, DirectionUtils::UP, 3}, {2, 2, DirectionUtils::UP, 3}}, false},
        CompletionCase{"CenterOnEmptyBesideChain",
                       {"11.", "3..", "11."},
                       {{2, 1, DirectionUtils::LEFT, 3}, {2, 2, DirectionUtils::CENTER, 3}},
                       true},
        // Connected, but only tiles on the cells of the group's pins light, and these cells are empty.
        CompletionCase{"CentersOnEmptyCellsLightNoTile",
                       {"1.1", "555", "1.1"},
                       {{1, 2, DirectionUtils::CENTER, 5}, {3, 2, DirectionUtils::CENTER, 5}},
                       false},
        CompletionCase{"PinOnTileOfOtherColour",
                       {"333", "343", "333"},
                       {{2, 2, DirectionUtils::UP, 3}, {1, 1, DirectionUtils::UP, 3}},
                       false},
        CompletionCase{"TwoPinsOneCell",
                       {"33", "11"},
                       {{1, 1, DirectionUtils::UP, 3}, {1, 1, DirectionUtils::DOWN, 3}},
                       false},
        CompletionCase{"StrayTileOfPinColour",
                       {"333", "111", "113"},
                       {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}},
                       false},
        CompletionCase{"ColoursWithoutPinsDoNotMatter",
                       {"333", "121", "212"},
                       {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}},
                       true},
        CompletionCase{
            "OneColourUnlit",
            {"333", "444"},
            {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}, {2, 1, DirectionUtils::DOWN, 4}},
            false},
        CompletionCase{"TwoColours",
                       {"333", "444"},
                       {{1, 1, DirectionUtils::UP, 3},
                        {1, 3, DirectionUtils::UP, 3},
                        {2, 1, DirectionUtils::DOWN, 4},
                        {2, 3, DirectionUtils::DOWN, 4}},
                       true},
        // A CENTER pin floods from the tile on its own cell, whatever its colour: the lone colour-4
        // tile under it is lit by it and by nothing else.
        CompletionCase{"CenterOnTileLightsThatRegion",
                       {"341", "314", "114"},
                       {{1, 1, DirectionUtils::UP, 3},
                        {1, 2, DirectionUtils::CENTER, 3},
                        {2, 3, DirectionUtils::RIGHT, 4},
                        {3, 3, DirectionUtils::RIGHT, 4}},
                       true},
        CompletionCase{"CenterBesideTheStrayTile",
                       {"341", "314", "114"},
                       {{1, 1, DirectionUtils::UP, 3},
                        {2, 2, DirectionUtils::CENTER, 3},
                        {2, 3, DirectionUtils::RIGHT, 4},
                        {3, 3, DirectionUtils::RIGHT, 4}},
                       false},
        // Pins are queued by cell: the colour-3 group takes the CENTER pin of colour 5 sharing its cell
        // off the queue unsearched, and its partner, a CENTER pin on a lone tile, finds nothing itself.
        CompletionCase{"SharedCellDroppedFromQueue",
                       {"151", "3.1", "311"},
                       {{2, 2, DirectionUtils::CENTER, 3},
                        {3, 1, DirectionUtils::DOWN, 3},
                        {2, 2, DirectionUtils::CENTER, 5},
                        {1, 2, DirectionUtils::CENTER, 5}},
                       false},
        CompletionCase{"SharedCellSearchedFirst",
                       {"151", "3.1", "311"},
                       {{2, 2, DirectionUtils::CENTER, 5},
                        {1, 2, DirectionUtils::CENTER, 5},
                        {2, 2, DirectionUtils::CENTER, 3},
                        {3, 1, DirectionUtils::DOWN, 3}},
                       true}),
    [](const testing::TestParamInfo<CompletionCase>& info) { return info.param.name; });

struct LightingCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<BoardPin> pins;
    // 'L' on a cell whose tile lies in a lit chain.
    std::vector<std::string> litCells;
    // Zero-based indices into pins, one inner list for each connected group. The order of the
    // groups and the order inside them are both compared, so {1, 0} and {0, 1} are different
    // answers.
    std::vector<std::vector<int>> groups;
};

void PrintTo(const LightingCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardLighting : public testing::TestWithParam<LightingCase> {};

TEST_P(BoardLighting, LightsTheChainsOfConnectedPins) {
    const LightingCase& c = GetParam();
    const Board board = makeBoard(c.rows, c.pins);
    const Board::Lighting lighting = board.lighting();
    std::vector<std::string> lit;
    for (int r = 1; r <= board.rows(); ++r) {
        std::string row;
        for (int col = 1; col <= board.columns(); ++col) {
            row += lighting.litCells[board.cellIndex(r, col)] ? 'L' : '.';
        }
        lit.push_back(row);
    }
    EXPECT_EQ(lit, c.litCells);
    EXPECT_EQ(lighting.groups, c.groups);
    // The expected litPins follow from the groups instead of being written in each case: a pin is
    // lit exactly when some group holds its index. With {{1, 0}, {3, 2}} all four are true.
    std::vector<bool> litPins(c.pins.size(), false);
    for (const auto& group : c.groups) {
        for (int pin : group) {
            litPins[pin] = true;
        }
    }
    EXPECT_EQ(lighting.litPins, litPins);
}

// Groups and lit tiles are separate results: CentersOnEmptyCellsLightNoTile expects the group {1,
// 0} with no tile lit. In TwoColoursInPinOrder the 4 at row 1, column 2 is lit by a CENTER pin of
// colour 3, while the tiles of colour 1, which has no pins, stay dark.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardLighting,
    testing::Values(
        // The pins reached first, the source's own last.
        LightingCase{"RowChain",
                     {"333", "111"},
                     {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}},
                     {"LLL", "..."},
                     {{1, 0}}},
        LightingCase{"BrokenChainLightsNothing",
                     {"343", "111"},
                     {{1, 1, DirectionUtils::UP, 3}, {1, 3, DirectionUtils::UP, 3}},
                     {"...", "..."},
                     {}},
        LightingCase{"CenterOnEmptyCellLightsTheTileBeside",
                     {"11.", "3..", "11."},
                     {{2, 1, DirectionUtils::LEFT, 3}, {2, 2, DirectionUtils::CENTER, 3}},
                     {"...", "L..", "..."},
                     {{1, 0}}},
        LightingCase{"CentersOnEmptyCellsLightNoTile",
                     {"1.1", "555", "1.1"},
                     {{1, 2, DirectionUtils::CENTER, 5}, {3, 2, DirectionUtils::CENTER, 5}},
                     {"...", "...", "..."},
                     {{1, 0}}},
        // A CENTER pin on a tile of another colour lights that tile's region too.
        LightingCase{"TwoColoursInPinOrder",
                     {"341", "314", "114"},
                     {{1, 1, DirectionUtils::UP, 3},
                      {1, 2, DirectionUtils::CENTER, 3},
                      {2, 3, DirectionUtils::RIGHT, 4},
                      {3, 3, DirectionUtils::RIGHT, 4}},
                     {"LL.", "L.L", "..L"},
                     {{1, 0}, {3, 2}}},
        // Both pins of the source's cell and colour are in its group.
        LightingCase{
            "GroupHoldsEveryPinOfACell",
            {"333"},
            {{1, 1, DirectionUtils::UP, 3}, {1, 1, DirectionUtils::CENTER, 3}, {1, 3, DirectionUtils::UP, 3}},
            {"LLL"},
            {{2, 0, 1}}},
        LightingCase{"TwoPinsOneCellAlone",
                     {"33", "11"},
                     {{1, 1, DirectionUtils::UP, 3}, {1, 1, DirectionUtils::DOWN, 3}},
                     {"..", ".."},
                     {}}),
    [](const testing::TestParamInfo<LightingCase>& info) { return info.param.name; });

// Bad data must throw from the constructor, before a Board exists. Refused here are, among others,
// a board with a single tile, a single pin, a pin in row 3 of two rows, an orientation of 0, and
// three cells for a 2 by 2 grid.
TEST(Board, RejectsDataNoLevelMayHold) {
    EXPECT_THROW(makeBoard({"1.", ".."}, TWO_PINS), std::invalid_argument);
    EXPECT_THROW(makeBoard({"11", "11"}, {{1, 1, DirectionUtils::UP, 3}}), std::invalid_argument);
    EXPECT_THROW(makeBoard({"11", "11"}, {{1, 1, DirectionUtils::UP, 3}, {3, 1, DirectionUtils::UP, 3}}),
                 std::invalid_argument);
    EXPECT_THROW(makeBoard({"11", "11"}, {{1, 1, 0, 3}, {2, 1, DirectionUtils::UP, 3}}),
                 std::invalid_argument);
    EXPECT_THROW(Board(11, 1, std::vector<int>(11, 1), TWO_PINS), std::invalid_argument);
    EXPECT_THROW(Board(2, 2, std::vector<int>(3, 1), TWO_PINS), std::invalid_argument);
}

// Tries 200 boards with up to 50 moves each. The fixed seed makes each run draw the same numbers,
// so a failure can be repeated; one more or one less call to random() changes what comes after it.
TEST(BoardProperty, RandomMovesKeepOccupiedCellsAndColours) {
    std::mt19937 random(20261223);
    for (int round = 0; round < 200; ++round) {
        const int rows = 1 + static_cast<int>(random() % 10);
        // At least two columns, because the second pin of TWO_PINS stands in column 2; the largest
        // value is 2 + 8 = 10.
        const int columns = 2 + static_cast<int>(random() % 9);
        std::vector<int> cells(rows * columns);
        for (int& cell : cells) {
            cell = random() % 4 == 0 ? 0 : 1 + static_cast<int>(random() % 6);
        }
        // The random fill could leave fewer than two tiles, which the constructor refuses, so the
        // first two cells are filled by hand.
        cells[0] = 1;
        cells[1] = 2;
        Board board(rows, columns, cells, TWO_PINS);
        std::vector<int> colours;
        for (int c : cells) {
            if (c != 0) {
                colours.push_back(c);
            }
        }
        // Sorted lists ignore position, but a tile lost, doubled or recoloured makes them differ.
        std::sort(colours.begin(), colours.end());
        for (int step = 0; step < 50; ++step) {
            const bool isRow = random() % 2 == 0;
            const int index = 1 + static_cast<int>(random() % (isRow ? rows : columns));
            const Move move =
                isRow ? Move::row(index, random() % 2 ? DirectionUtils::LEFT : DirectionUtils::RIGHT)
                      : Move::column(index, random() % 2 ? DirectionUtils::UP : DirectionUtils::DOWN);
            if (!board.canPlay(move)) {
                continue;
            }
            const Board before = board;
            board.apply(move);
            std::vector<int> now;
            for (int i = 0; i < rows * columns; ++i) {
                // Compared with the first cells, not with the previous step: a move may change the
                // colour in a cell but not which cells are occupied.
                ASSERT_EQ(board.colorAtIndex(i) == Board::EMPTY, cells[i] == 0) << "cell " << i;
                if (board.colorAtIndex(i) != Board::EMPTY) {
                    now.push_back(board.colorAtIndex(i));
                }
                // Only the moved line changes.
                const bool onLine = isRow ? i / columns == index - 1 : i % columns == index - 1;
                // With 4 columns, index 6 gives row 6 / 4 = 1 and column 6 % 4 = 2 counted from 0,
                // so it lies on row 2 and column 3 as a Move counts them.
                if (!onLine) {
                    ASSERT_EQ(board.colorAtIndex(i), before.colorAtIndex(i));
                }
            }
            std::sort(now.begin(), now.end());
            ASSERT_EQ(now, colours);
            // applied returns a moved copy and leaves board as it is, so the next step goes on
            // from the moved board, not from the restored one.
            ASSERT_TRUE(board.applied(move.inverse()).sameColours(before)) << moveToText(move);
        }
    }
}

TEST(Board, FromLevelUsesThePlayLayout) {
    GameLevel level;
    level.gridRows = 2;
    level.gridColumns = 2;
    level.startConfiguration = std::vector<veltis::TileData>{};
    // Only two of these four tiles reach the board. The start layout is present but empty, so this
    // solved layout is used; at row 1, column 1 the first entry wins and colour 4 is dropped, and
    // the tile in row 3 lies outside the 2 by 2 grid.
    level.winConfiguration = std::vector<veltis::TileData>{{1, 1, 3}, {1, 1, 4}, {2, 2, 3}, {3, 1, 5}};
    GamePin pin = GamePin::create();
    pin.gridRow = 1;
    pin.gridCol = 1;
    pin.colorIndex = 3;
    GamePin other = pin;
    other.gridRow = 2;
    other.gridCol = 2;
    other.orientation = DirectionUtils::CENTER;
    level.pinConfiguration = std::vector<GamePin>{pin, other};
    const Board board = Board::fromLevel(level);
    EXPECT_EQ(board.colorAt(1, 1), 3);
    EXPECT_EQ(board.colorAt(2, 2), 3);
    EXPECT_EQ(board.colorAt(1, 2), Board::EMPTY);
    EXPECT_EQ(board.tileCount(), 2);
    ASSERT_EQ(board.pins().size(), 2u);
    EXPECT_EQ(board.pins()[1].orientation, DirectionUtils::CENTER);
}

}  // namespace
}  // namespace veltis
