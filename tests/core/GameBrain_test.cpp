/*
 * Checks the search that joins pins of one colour through touching tiles, the helpers it is made
 * of and the test for a finished game. Small grids and levels are built by gridOf and levelOf;
 * updatePinsIfNecessary2 then returns groups of pin indexes, which cellsOf turns into cells for
 * comparison. Tiles are passed as indexes into grid.tiles and pins as indexes into the level's pin
 * list. Order matters throughout, both within a group and between groups.
 */
#include "core/GameBrain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/FatalError.h"

namespace veltis {
namespace {

using namespace DirectionUtils;
using Cell = std::pair<int, int>;

// The colour comes first here, then row, column and orientation. TileData puts it last, so {1, 2,
// 3} is a tile of colour 3 at row 1, column 2.
struct StoredPin {
    int colorIndex;
    int row;
    int col;
    int orientation;
};

// Cells that tiles does not mention stay empty, which is how the cases make holes.
Grid gridOf(int rows, int columns, const std::vector<TileData>& tiles) {
    Grid grid;
    grid._rows = rows;
    grid._columns = columns;
    grid.buildTiles(tiles);
    return grid;
}

// Pins keep the order given, so an index into storedPins is also the index of that pin in
// level.pins(). The order decides where the search begins.
GameLevel levelOf(const std::vector<StoredPin>& storedPins) {
    std::vector<GamePin> pins;
    for (const StoredPin& stored : storedPins) {
        GamePin pin = GamePin::create();
        pin.colorIndex = stored.colorIndex;
        pin.gridRow = stored.row;
        pin.gridCol = stored.col;
        pin.orientation = stored.orientation;
        pins.push_back(pin);
    }
    GameLevel level;
    // An empty vector still leaves the level with a pin list, just one without pins. A level with
    // no list at all has to be made by calling reset on this member.
    level.pinConfiguration = std::move(pins);
    return level;
}

// Cells make the expected groups readable, but they hide which pin is meant when two share a cell.
// In QueueRemovalByCell, (1, 3) stands for a colour-3 pin in one group and a colour-4 pin in
// another.
std::vector<std::vector<Cell>> cellsOf(const std::vector<GameBrain::PinGroup>& groups,
                                       const GameLevel& level) {
    std::vector<std::vector<Cell>> cells;
    for (const auto& group : groups) {
        std::vector<Cell> members;
        for (std::size_t pin : group) {
            members.emplace_back(level.pins()[pin].gridRow, level.pins()[pin].gridCol);
        }
        cells.push_back(members);
    }
    return cells;
}

struct AnalysisCase {
    std::string name;
    int rows;
    int columns;
    std::vector<TileData> tiles;
    std::vector<StoredPin> pins;
    std::vector<std::vector<Cell>> groups;  // each group's pins by cell, in order
};

void PrintTo(const AnalysisCase& c, std::ostream* os) {
    *os << c.name;
}

class Analysis : public testing::TestWithParam<AnalysisCase> {};

TEST_P(Analysis, FindsTheGroupsInOrder) {
    const AnalysisCase& c = GetParam();
    const Grid grid = gridOf(c.rows, c.columns, c.tiles);
    const GameLevel level = levelOf(c.pins);
    // The vectors are compared element by element, so the right groups in another order fail as
    // well.
    EXPECT_EQ(cellsOf(GameBrain::updatePinsIfNecessary2(grid, level), level), c.groups);
}

// A group lists the pins found deepest first and ends with the pin the search began from. In
// SearchOrderNotStoredOrder, the tile below (1, 1) is tried before the one to its right, so (3, 1)
// precedes (1, 3). In ReenteredTileAddsNoPinTwice, the path (2, 1), (2, 2), (1, 2) reports (1, 2)
// first. A CENTER pin connects from a cell beside a tile, while a side pin on an empty cell is not
// reached. With two start tiles, a CENTER pin can open two groups.
const AnalysisCase kAnalysisCases[] = {
    {"RowOfOneColour",
     1,
     3,
     {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}},
     {{3, 1, 1, UP}, {3, 1, 3, UP}},
     {{{1, 3}, {1, 1}}}},
    {"BrokenByAnotherColour", 1, 3, {{1, 1, 3}, {1, 2, 4}, {1, 3, 3}}, {{3, 1, 1, UP}, {3, 1, 3, UP}}, {}},
    {"DiagonalDoesNotJoin", 2, 2, {{1, 1, 3}, {2, 2, 3}}, {{3, 1, 1, UP}, {3, 2, 2, UP}}, {}},
    {"CenterPinOnAHoleBesideTheTile",
     2,
     2,
     {{1, 1, 4}, {2, 1, 3}},
     {{3, 2, 1, LEFT}, {3, 2, 2, CENTER}},
     {{{2, 2}, {2, 1}}}},
    {"TwoCenterPinsThroughTheMiddleTile",
     3,
     3,
     {{2, 1, 5}, {2, 2, 5}, {2, 3, 5}},
     {{5, 1, 2, CENTER}, {5, 3, 2, CENTER}},
     {{{3, 2}, {1, 2}}}},
    {"PinOnATileOfAnotherColourNeverConnects",
     3,
     3,
     {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}, {2, 1, 3}, {2, 2, 4}, {2, 3, 3}, {3, 1, 3}, {3, 2, 3}, {3, 3, 3}},
     {{3, 1, 1, UP}, {3, 2, 2, UP}, {3, 3, 3, UP}},
     {{{3, 3}, {1, 1}}}},
    {"TwoPinsOnOneCellNeverConnect", 1, 2, {{1, 1, 3}, {1, 2, 3}}, {{3, 1, 1, UP}, {3, 1, 1, DOWN}}, {}},
    {"SideBySidePinsOnOneTile",
     1,
     2,
     {{1, 1, 3}, {1, 2, 3}},
     {{3, 1, 1, UP}, {3, 1, 2, LEFT}},
     {{{1, 2}, {1, 1}}}},
    {"PinOnAnEmptyCellIsNeverReached", 1, 3, {{1, 1, 3}, {1, 2, 3}}, {{3, 1, 1, UP}, {3, 1, 3, LEFT}}, {}},
    {"SearchOrderNotStoredOrder",
     3,
     3,
     {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}, {2, 1, 3}, {3, 1, 3}},
     {{3, 1, 1, UP}, {3, 1, 3, RIGHT}, {3, 3, 1, DOWN}},
     {{{3, 1}, {1, 3}, {1, 1}}}},
    {"DeeperPinsBeforeTheTilesOwn",
     2,
     2,
     {{1, 1, 3}, {1, 2, 3}},
     {{3, 1, 1, UP}, {3, 2, 1, CENTER}, {3, 1, 2, UP}},
     {{{1, 2}, {2, 1}, {1, 1}}}},
    {"ReenteredTileAddsNoPinTwice",
     2,
     2,
     {{1, 1, 3}, {1, 2, 3}, {2, 1, 3}, {2, 2, 3}},
     {{3, 1, 1, UP}, {3, 1, 2, UP}, {3, 2, 2, UP}},
     {{{1, 2}, {2, 2}, {1, 1}}}},
    {"CenterPinWithTwoStartTilesJoinsTwoGroups",
     3,
     3,
     {{1, 2, 5}, {3, 2, 5}},
     {{5, 2, 2, CENTER}, {5, 1, 2, UP}, {5, 3, 2, DOWN}},
     {{{1, 2}, {2, 2}}, {{3, 2}, {2, 2}}}},
    // Queue removal goes by cell: the c4 CENTER pin on (1, 3) is queued before the c3 pin of that cell, so
    // it is the one taken off when the first group forms; the c3 pin is searched from again, and the
    // CENTER pin is still reached as the destination of its own colour.
    {"QueueRemovalByCell",
     3,
     3,
     {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}, {2, 3, 4}, {3, 3, 4}},
     {{3, 1, 1, UP}, {4, 1, 3, CENTER}, {3, 1, 3, UP}, {4, 3, 3, DOWN}},
     {{{1, 3}, {1, 1}}, {{1, 1}, {1, 3}}, {{1, 3}, {3, 3}}}},
    {"GroupPinsLeaveTheQueue",
     1,
     3,
     {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}},
     {{3, 1, 1, UP}, {3, 1, 2, DOWN}, {3, 1, 3, UP}},
     {{{1, 3}, {1, 2}, {1, 1}}}},
    {"ColoursConnectSeparately",
     2,
     3,
     {{1, 1, 3}, {1, 2, 3}, {1, 3, 6}, {2, 1, 6}, {2, 2, 6}, {2, 3, 6}},
     {{6, 2, 1, DOWN}, {3, 1, 2, UP}, {6, 1, 3, UP}, {3, 1, 1, LEFT}},
     {{{1, 3}, {2, 1}}, {{1, 1}, {1, 2}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Analysis, testing::ValuesIn(kAnalysisCases),
                         [](const testing::TestParamInfo<AnalysisCase>& info) { return info.param.name; });

// Both counts must be at least two, and the tiles are checked first: the case with one tile and
// one pin reports the grid size. A missing pin list gives the same message as an empty one.
TEST(Analysis, StopsOnTooFewTilesOrPins) {
    const struct {
        std::vector<TileData> tiles;
        std::vector<StoredPin> pins;
        bool hasPinList;
        const char* message;
    } cases[] = {
        {{{1, 1, 3}}, {{3, 1, 1, UP}, {3, 1, 2, UP}}, true, "problem with grid size"},
        {{}, {{3, 1, 1, UP}, {3, 1, 2, UP}}, true, "problem with grid size"},
        {{{1, 1, 3}}, {{3, 1, 1, UP}}, true, "problem with grid size"},
        {{{1, 1, 3}, {1, 2, 3}}, {{3, 1, 1, UP}}, true, "Problem with level pin configuration size"},
        {{{1, 1, 3}, {1, 2, 3}}, {}, true, "Problem with level pin configuration size"},
        {{{1, 1, 3}, {1, 2, 3}}, {}, false, "Problem with level pin configuration size"},
    };
    for (const auto& c : cases) {
        const Grid grid = gridOf(2, 2, c.tiles);
        GameLevel level = levelOf(c.pins);
        if (!c.hasPinList) {
            // Clears the optional itself, which levelOf cannot do because it always stores a
            // vector.
            level.pinConfiguration.reset();
        }
        try {
            GameBrain::updatePinsIfNecessary2(grid, level);
            ADD_FAILURE() << "no stop: " << c.message;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The colour-7 pin has no partner and forms no group, so it stays dark between two lit pins.
TEST(Analysis, IsPinLitGoesByCellAndColour) {
    const Grid grid = gridOf(1, 3, {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}});
    const GameLevel level = levelOf({{3, 1, 1, UP}, {3, 1, 3, UP}, {7, 1, 2, DOWN}});
    const auto groups = GameBrain::updatePinsIfNecessary2(grid, level);
    const auto pins = level.pins();
    EXPECT_TRUE(GameBrain::isPinLit(groups, pins, pins[0]));
    EXPECT_TRUE(GameBrain::isPinLit(groups, pins, pins[1]));
    EXPECT_FALSE(GameBrain::isPinLit(groups, pins, pins[2]));
    // A changed copy shows what the lookup compares: another colour on the same cell is not lit,
    // while another orientation makes no difference.
    GamePin otherColourSameCell = pins[0];
    otherColourSameCell.colorIndex = 4;
    EXPECT_FALSE(GameBrain::isPinLit(groups, pins, otherColourSameCell));
    GamePin otherOrientation = pins[1];
    otherOrientation.orientation = CENTER;
    EXPECT_TRUE(GameBrain::isPinLit(groups, pins, otherOrientation));
}

// The result holds tile indexes in the fixed order above, below, left, right, and the order of
// pins in a group depends on it. From the middle tile, the right side is left out because (2, 3)
// has colour 4.
TEST(FindNeighbours, AboveBelowLeftRightOfTheSameColourNotVisited) {
    // 3 3 3
    // 3 3 4
    // 5 3 3
    const Grid grid = gridOf(
        3, 3,
        {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}, {2, 1, 3}, {2, 2, 3}, {2, 3, 4}, {3, 1, 5}, {3, 2, 3}, {3, 3, 3}});
    const GameTile& middle = *grid.tileAt(2, 2);
    const auto index = [&](int row, int column) { return *grid.tileIndexAt(row, column); };
    EXPECT_EQ(GameBrain::findNeighbours(middle, grid, {}),
              (GameBrain::TileList{index(1, 2), index(3, 2), index(2, 1)}));
    EXPECT_EQ(GameBrain::findNeighbours(middle, grid, {index(3, 2)}),
              (GameBrain::TileList{index(1, 2), index(2, 1)}));
    // For (3, 3), the tile above has colour 4, so only the left one remains. The 5 at (3, 1)
    // touches nothing of its own colour.
    EXPECT_EQ(GameBrain::findNeighbours(*grid.tileAt(3, 3), grid, {}), (GameBrain::TileList{index(3, 2)}));
    EXPECT_TRUE(GameBrain::findNeighbours(*grid.tileAt(3, 1), grid, {}).empty());
}

// The added record has index 2 and the cell of tile 1. Marking 2 as visited must hide tile 1 too,
// which a comparison of indexes would miss.
TEST(FindNeighbours, VisitedGoesByCell) {
    Grid grid = gridOf(1, 2, {{1, 1, 3}, {1, 2, 3}});
    // A record standing where the right tile stands hides it, whichever index it has.
    grid.tiles.push_back(GameTile::create(9));
    grid.tiles.back().tileRow = 1;
    grid.tiles.back().tileColumn = 2;
    EXPECT_TRUE(GameBrain::findNeighbours(grid.tiles[0], grid, {2}).empty());
    // With nothing visited, the cell yields index 1, the tile built there, and not the record
    // added later.
    EXPECT_EQ(GameBrain::findNeighbours(grid.tiles[0], grid, {}), (GameBrain::TileList{1}));
}

// Row 0 lies just above the board. The cell below it is (1, 1), whose tile has index 0 and the
// same colour; the other three sides have no tile.
TEST(FindNeighbours, ATileOffTheBoardHasOnlyTheNeighboursOfItsCell) {
    Grid grid = gridOf(2, 1, {{1, 1, 3}, {2, 1, 3}});
    GameTile leaving = GameTile::create(3);
    leaving.tileRow = 0;
    leaving.tileColumn = 1;
    EXPECT_EQ(GameBrain::findNeighbours(leaving, grid, {}), (GameBrain::TileList{0}));
}

// Only cells one step away along a row or column count. The pin's own cell, the diagonals and
// cells two steps away do not.
TEST(Helpers, IsNeighbour) {
    const struct {
        int row;
        int col;
        bool beside;
    } cases[] = {{1, 2, true},  {3, 2, true},  {2, 1, true},  {2, 3, true}, {2, 2, false},
                 {1, 1, false}, {3, 3, false}, {4, 2, false}, {2, 4, false}};
    GamePin pin = GamePin::create();
    pin.gridRow = 2;
    pin.gridCol = 2;
    for (const auto& c : cases) {
        GameTile tile = GameTile::create(1);
        tile.tileRow = c.row;
        tile.tileColumn = c.col;
        EXPECT_EQ(GameBrain::isNeighbour(tile, pin), c.beside) << c.row << "," << c.col;
    }
}

// The tile stands on (2, 2). Pins 0 and 1 match by sharing its cell and pin 2 as a CENTER pin
// beside it. Pin 3 is beside it too but is a side pin, pin 4 has another colour and pin 5 is only
// diagonal.
TEST(Helpers, ConnectedPinMatchingTileData) {
    const GameLevel level = levelOf({{3, 2, 2, UP},
                                     {3, 2, 2, CENTER},
                                     {3, 1, 2, CENTER},
                                     {3, 1, 2, LEFT},
                                     {4, 2, 1, CENTER},
                                     {3, 3, 3, CENTER}});
    GameTile tile = GameTile::create(3);
    tile.tileRow = 2;
    tile.tileColumn = 2;
    EXPECT_EQ(GameBrain::connectedPinMatchingTileData(tile, {0, 1, 2, 3, 4, 5}, level.pins()),
              (GameBrain::PinList{0, 1, 2}));
    // The result follows the order of the candidates passed in, not the order of the level's pins.
    EXPECT_EQ(GameBrain::connectedPinMatchingTileData(tile, {2, 0}, level.pins()),
              (GameBrain::PinList{2, 0}));
}

// Pin 1 is dropped because pin 0 already holds cell (1, 1), even though their colours differ. A
// pin on a cell that is already listed therefore cannot join the same list.
TEST(Helpers, InsertConnectedPinIfNotYetTrackedGoesByCell) {
    const GameLevel level = levelOf({{3, 1, 1, UP}, {4, 1, 1, CENTER}, {3, 1, 2, UP}});
    GameBrain::PinList list;
    GameBrain::insertConnectedPinIfNotYetTracked(list, 0, level.pins());
    GameBrain::insertConnectedPinIfNotYetTracked(list, 1, level.pins());
    GameBrain::insertConnectedPinIfNotYetTracked(list, 2, level.pins());
    GameBrain::insertConnectedPinIfNotYetTracked(list, 0, level.pins());
    EXPECT_EQ(list, (GameBrain::PinList{0, 2}));
}

TEST(Helpers, StartTilesAndDestinations) {
    const Grid grid = gridOf(3, 3, {{1, 2, 5}, {2, 1, 5}, {2, 2, 4}, {2, 3, 6}, {3, 2, 5}, {1, 1, 5}});
    const GameLevel level =
        levelOf({{5, 2, 2, CENTER}, {5, 2, 2, UP}, {5, 3, 3, DOWN}, {6, 1, 3, UP}, {5, 1, 1, UP}});
    const auto pins = level.pins();
    // The tiles above are listed out of row order, with (1, 1) last, so the checks look indexes up
    // by cell instead of writing numbers.
    const auto index = [&](int row, int column) { return *grid.tileIndexAt(row, column); };
    // Grid order (row by row), not the order above/below/left/right.
    EXPECT_EQ(GameBrain::tileListMatchingPin(pins[0], grid),
              (GameBrain::TileList{index(1, 2), index(2, 1), index(3, 2)}));
    EXPECT_EQ(GameBrain::neighboursTileForCenterPin(pins[0], grid),
              (GameBrain::TileList{index(1, 2), index(2, 1), index(3, 2)}));
    // A side pin starts from the tile of its cell whatever its colour; an empty cell gives none.
    EXPECT_EQ(GameBrain::tileListMatchingPin(pins[1], grid), (GameBrain::TileList{index(2, 2)}));
    EXPECT_TRUE(GameBrain::tileListMatchingPin(pins[2], grid).empty());
    // Destinations share the pin's colour but not its cell. Pin 0 therefore skips pin 1, which
    // stands on the same cell, and keeps 2 and 4. Pin 3 is the only one of colour 6 and has none.
    EXPECT_EQ(GameBrain::buildPinDestinationList(pins[0], pins), (GameBrain::PinList{2, 4}));
    EXPECT_EQ(GameBrain::buildPinDestinationList(pins[2], pins), (GameBrain::PinList{0, 1, 4}));
    EXPECT_TRUE(GameBrain::buildPinDestinationList(pins[3], pins).empty());
}

// isFinished

struct FinishCase {
    std::string name;
    std::vector<int> pulsing;   // per tile of the grid below: 1 pulsing gem, 0 still gem, -1 no gem
    std::vector<bool> visible;  // per lit image (colours 3 and 3 and 6)
    bool finished;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.name;
}

class IsFinished : public testing::TestWithParam<FinishCase> {};

// The game is finished when no lit image is hidden and every tile whose colour occurs among the
// images has a pulsing gem.
TEST_P(IsFinished, NeedsEveryPinLitAndEveryPinColourTilePulsing) {
    // Colours 3 3 6 / 6 8 3: colour 8 has no pin.
    Grid grid = gridOf(2, 3, {{1, 1, 3}, {1, 2, 3}, {1, 3, 6}, {2, 1, 6}, {2, 2, 8}, {2, 3, 3}});
    const FinishCase& c = GetParam();
    // Guards the indexing below, since pulsing must have one value for each of the six tiles.
    ASSERT_EQ(c.pulsing.size(), grid.tiles.size());
    for (std::size_t i = 0; i < grid.tiles.size(); ++i) {
        // A value of -1 clears both flags and 0 leaves a gem that does not pulse, so the two ways
        // of failing can be told apart.
        grid.tiles[i].hasGem = c.pulsing[i] >= 0;
        grid.tiles[i].isGemPulsing = c.pulsing[i] == 1;
    }
    const int colours[] = {3, 3, 6};
    std::vector<GameBrain::LitPinImage> images;
    // Images are made only for the values in visible, so an empty list means no images at all. The
    // list may hold at most three values, the length of colours.
    for (std::size_t i = 0; i < c.visible.size(); ++i) {
        GamePin pin = GamePin::create();
        pin.colorIndex = colours[i];
        images.push_back({pin, c.visible[i]});
    }
    EXPECT_EQ(GameBrain::isFinished(grid, images), c.finished);
}

// The fifth tile has colour 8 and may be still or lack a gem without effect.
// PinColourTileWithoutGem fails on the 6 at (2, 1) and OnePinDark on its second image. In the last
// case there are no images, so no colour is required and nothing is dark, and the result is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsFinished,
    testing::Values(FinishCase{"AllLitAllPulsing", {1, 1, 1, 1, 0, 1}, {true, true, true}, true},
                    FinishCase{
                        "ColourWithoutPinsDoesNotMatter", {1, 1, 1, 1, -1, 1}, {true, true, true}, true},
                    FinishCase{"OnePinColourTileApart", {1, 1, 1, 1, 1, 0}, {true, true, true}, false},
                    FinishCase{"PinColourTileWithoutGem", {1, 1, 1, -1, 1, 1}, {true, true, true}, false},
                    FinishCase{"OnePinDark", {1, 1, 1, 1, 1, 1}, {true, false, true}, false},
                    FinishCase{"OnlyColourSixLitImagesMatter", {0, 0, 1, 1, 0, 0}, {}, true}),
    [](const testing::TestParamInfo<FinishCase>& info) { return info.param.name; });

TEST(IsFinishedColours, ComeFromTheLitImagesRecords) {
    // Only colour-6 images: the colour-3 tiles need not pulse.
    Grid grid = gridOf(1, 3, {{1, 1, 3}, {1, 2, 6}, {1, 3, 6}});
    // Tile 0, of colour 3, is left as it was built, and the first check passes without it because
    // no image has that colour.
    grid.tiles[1].hasGem = grid.tiles[2].hasGem = true;
    grid.tiles[1].isGemPulsing = grid.tiles[2].isGemPulsing = true;
    GamePin six = GamePin::create();
    six.colorIndex = 6;
    const std::vector<GameBrain::LitPinImage> images = {{six, true}, {six, true}};
    EXPECT_TRUE(GameBrain::isFinished(grid, images));
    // Stopping one of the two colour-6 gems is enough to undo the result, so each tile of a
    // required colour counts.
    grid.tiles[2].isGemPulsing = false;
    EXPECT_FALSE(GameBrain::isFinished(grid, images));
}

}  // namespace
}  // namespace veltis
