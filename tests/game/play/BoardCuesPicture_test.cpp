// The board in motion as the window draws it, frame by frame on the virtual clock: a wrapping
// tile is seen only inside the board, a chain that links its pins lights from the pin outwards,
// and a win shows a wave of light before the win screen, which a touch ends. Each cue ends in the
// picture the board shows without it. Set VELTIS_PICTURE_DIR to keep the frames as strips.

#include <gtest/gtest.h>

#include <cstdlib>

#include "BoardFixture.h"
#include "SceneFixture.h"
#include "WindowPicture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;
using engine::sdl::Canvas;
using engine::sdl::Rgba;

// Row 3's colour-3 tile, swiped left, leaves past the left edge and comes back into (3, 5): the
// chain along row 1 and down column 5 then joins the LEFT pin on (1, 1) to the DOWN pin on (5, 5).
const std::vector<std::string> kWinning = {"33333", "j6j63", "36767", "7j7j3", "67673"};
// The same with a stray colour-3 tile on (4, 1): the pins light, the level goes on.
const std::vector<std::string> kLinking = {"33333", "j6j63", "36767", "3j7j3", "67673"};
// The chain in the order it joins the pins, from (1, 1).
const std::vector<Cell> kChain = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};

class BoardCuesPicture : public PlaySceneTest {
  protected:
    void enterBoard(const std::vector<std::string>& rows) {
        auto level = std::make_shared<GameLevel>(levelOf(rows, {{1, 1, LEFT, 3}, {5, 5, DOWN, 3}}));
        nav().currentPack =
            std::make_shared<GamePack>(GamePack::create(GameNavigator::HARD_PACK, "hard.txt", {level}));
        nav().currentLevel = level;
        nav().currentLevelIndex = 1;
        nav().playMode = "play";
        nav().isModeTutorial = false;
        e().scenes().gotoScene(proto::NAME);
        h->advance(1000);  // the pins have come in
    }

    // A swipe from the cell; returns once the frame that starts the move has run.
    void swipe(Cell cell, int direction) {
        const engine::Point from = cellCentre(cell.row, cell.column);
        const double dx = direction == LEFT ? -20 : direction == RIGHT ? 20 : 0;
        const double dy = direction == UP ? -20 : direction == DOWN ? 20 : 0;
        h->touch(engine::TouchPhase::Began, from.x, from.y);
        h->advanceFrames(1);
        h->touch(engine::TouchPhase::Ended, from.x + dx, from.y + dy);
        h->advanceFrames(1);
        ASSERT_EQ(state().movesMade, 1);
    }
    // Row 3 swiped left: the move that links the pins.
    void swipeRowThree() { swipe({3, 1}, LEFT); }
    bool isMoving() { return !state().pendingTiles.empty() || PlayMoves::isAnyTileFalling(state()); }
    void advanceToRest() {
        while (isMoving()) {
            h->advanceFrames(1);
        }
    }

    // The last picture, one pixel a content unit; kept for the strip.
    const Canvas& frame() {
        frames.push_back(std::make_unique<Canvas>(320, 480, fonts));
        frames.back()->draw(h->backend().lastPicture(), e().content());
        return *frames.back();
    }
    void keepStrip(const std::string& name) {
        if (const char* dir = std::getenv("VELTIS_PICTURE_DIR")) {
            std::vector<const Canvas*> strip;
            for (const auto& f : frames) {
                strip.push_back(f.get());
            }
            std::string error;
            EXPECT_TRUE(Canvas::saveStripPng(strip, std::filesystem::path(dir) / (name + ".png"), &error))
                << error;
        }
        frames.clear();
    }

    static Rgba rgba(const Rgb& c) {
        return {static_cast<std::uint8_t>(c.r * 255 + 0.5), static_cast<std::uint8_t>(c.g * 255 + 0.5),
                static_cast<std::uint8_t>(c.b * 255 + 0.5), 255};
    }
    static bool isNear(Rgba a, Rgba b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
    // Beside the corner of the cell's tile, clear of its gem: the tile's own colour, or lighter
    // while a cue passes.
    Rgba cornerOf(const Canvas& c, int row, int column) {
        const engine::Point p = cellCentre(row, column);
        const double inset = state().grid._tileWidth / 2 - 4;
        return c.pixel(static_cast<int>(p.x - inset), static_cast<int>(p.y - inset));
    }
    Rgba plainOf(int row, int column) {
        return rgba(game->colors.RGBByIndex(state().grid.tileAt(row, column)->colorIndex));
    }
    bool isLighter(const Canvas& c, int row, int column) {
        const Rgba now = cornerOf(c, row, column), plain = plainOf(row, column);
        return now.r + now.g + now.b > plain.r + plain.g + plain.b + 30;
    }
    bool isPlain(const Canvas& c, int row, int column) {
        return isNear(cornerOf(c, row, column), plainOf(row, column));
    }
    bool hasVeils() {
        for (const auto& o : h->findNamed("lightCue")) {
            if (o->isShown()) {
                return true;
            }
        }
        return false;
    }
    // The board's rectangle: the cells with half the gap around them.
    engine::Bounds boardBounds() {
        const Grid& g = state().grid;
        return {g._boardOffsetX, g._boardOffsetY,
                g._boardOffsetX + (g._tileWidth + g._tilePaddingWidth) * g._columns,
                g._boardOffsetY + (g._tileHeight + g._tilePaddingHeight) * g._rows, false};
    }

    engine::sdl::Fonts fonts{VELTIS_ASSETS_DIR "/.."};
    std::vector<std::unique_ptr<Canvas>> frames;
};

struct WrapCase {
    const char* name;
    Cell from;  // the swiped tile, the line's front one
    int direction;
    Cell rear;  // where it comes back in
};

class WrappingTile : public BoardCuesPicture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrappingTile, IsSeenOnlyInsideTheBoard) {
    const WrapCase& k = GetParam();
    enterBoard(kLinking);
    const Canvas& before = frame();
    const engine::Bounds board = boardBounds();
    const double half = state().grid._tileWidth / 2;
    const bool isAcross = k.direction == LEFT || k.direction == RIGHT;
    const engine::Point line = cellCentre(k.from.row, k.from.column);
    const engine::Point rear = cellCentre(k.rear.row, k.rear.column);
    const std::size_t tile = *state().grid.tileIndexAt(k.from.row, k.from.column);
    const Rgba colour = rgba(game->colors.RGBByIndex(state().grid.tiles[tile].colorIndex));
    const auto& square = *state().tileViews[tile].square;
    // Just inside the edge it comes back in through.
    const engine::Point edge = k.direction == LEFT    ? engine::Point{board.xMax - 2, rear.y}
                               : k.direction == RIGHT ? engine::Point{board.xMin + 2, rear.y}
                               : k.direction == UP    ? engine::Point{rear.x, board.yMax - 2}
                                                      : engine::Point{rear.x, board.yMin + 2};
    int outside = 0, entering = 0;
    swipe(k.from, k.direction);
    while (isMoving()) {
        const Canvas& c = frame();
        // The line's band beyond the board, on both sides, shows what it showed before the move.
        for (double a = -half; a <= half; a += 2) {
            for (int b = 0; b < (isAcross ? 320 : 480); ++b) {
                const int x = isAcross ? b : static_cast<int>(line.x + a);
                const int y = isAcross ? static_cast<int>(line.y + a) : b;
                const bool isBeyond = isAcross ? (x < board.xMin - 1 || x > board.xMax + 1)
                                               : (y < board.yMin - 1 || y > board.yMax + 1);
                if (isBeyond && c.pixel(x, y) != before.pixel(x, y)) {
                    ++outside;
                }
            }
        }
        const bool isOnItsWay = std::abs(square.x - rear.x) > 1 || std::abs(square.y - rear.y) > 1;
        if (isOnItsWay && isNear(c.pixel(static_cast<int>(edge.x), static_cast<int>(edge.y)), colour)) {
            ++entering;
        }
        h->advanceFrames(1);
    }
    frame();
    keepStrip(std::string("wrap-") + k.name);
    EXPECT_EQ(outside, 0) << "pixels of the wrapping tile beside the board";
    EXPECT_GE(entering, 1) << "frames with the tile coming in through the opposite edge";
    EXPECT_EQ(state().grid.tiles[tile].tileRow, k.rear.row);
    EXPECT_EQ(state().grid.tiles[tile].tileColumn, k.rear.column);
}

INSTANTIATE_TEST_SUITE_P(Lines, WrappingTile,
                         ::testing::Values(WrapCase{"row", {3, 1}, LEFT, {3, 5}},
                                           WrapCase{"column", {5, 1}, DOWN, {1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardCuesPicture, LinkedChainLightsFromThePinOutwards) {
    enterBoard(kLinking);
    swipeRowThree();
    advanceToRest();
    ASSERT_TRUE(state().pins[0].lit.image->isVisible) << "the move links the pins";
    const double restAt = h->now();
    // The frame a chain tile first shows lighter, from the rest on.
    std::vector<int> litAt(kChain.size(), -1);
    int strays = 0;
    for (int f = 0; h->now() - restAt < 400; ++f) {
        const Canvas& c = frame();
        for (std::size_t k = 0; k < kChain.size(); ++k) {
            if (litAt[k] < 0 && isLighter(c, kChain[k].row, kChain[k].column)) {
                litAt[k] = f;
            }
        }
        strays += isPlain(c, 4, 1) && isPlain(c, 2, 1) ? 0 : 1;
        h->advanceFrames(1);
    }
    for (std::size_t k = 0; k < kChain.size(); ++k) {
        EXPECT_GE(litAt[k], 0) << "tile " << k + 1 << " of the chain lit up";
        if (k > 0) {
            EXPECT_GE(litAt[k], litAt[k - 1]) << "tile " << k + 1 << " lights after the one before";
        }
    }
    EXPECT_GT(litAt.back(), litAt.front()) << "the far end lights later than the pin's tile";
    EXPECT_LE(litAt.back() - litAt.front(), 8) << "the chain lights within about 200 ms";
    EXPECT_EQ(strays, 0) << "tiles outside the chain stay as they are";

    h->advance(600);
    const Canvas& after = frame();
    for (const Cell& tile : kChain) {
        EXPECT_TRUE(isPlain(after, tile.row, tile.column)) << tile.row << "," << tile.column;
        EXPECT_TRUE(state().tileViews[*state().grid.tileIndexAt(tile.row, tile.column)].gem->isVisible)
            << "lit, pulsing";
    }
    EXPECT_FALSE(hasVeils());
    EXPECT_EQ(e().transitions().count(), kChain.size()) << "nothing runs on but the gems' pulse";
    EXPECT_FALSE(state().isLevelEnding());
    keepStrip("link");
}

// A window made wider than the screen it started with shows the content area between bars.
TEST_F(BoardCuesPicture, LetterboxBarsTakeTheScreensBackground) {
    enterBoard(kLinking);
    Canvas wide(400, 480, fonts);
    wide.draw(h->backend().lastPicture(), e().content());
    const engine::Color bg = e().backgroundColor();
    const Rgba background = rgba({bg.r, bg.g, bg.b});
    int others = 0;
    for (int y = 0; y < 480; y += 4) {
        for (const int x : {0, 20, 39, 360, 379, 399}) {
            others += isNear(wide.pixel(x, y), background) ? 0 : 1;
        }
    }
    EXPECT_EQ(others, 0) << "bar pixels of another colour than the screen's";
    const engine::Point first = cellCentre(1, 1);
    EXPECT_TRUE(isNear(wide.pixel(40 + static_cast<int>(first.x), static_cast<int>(first.y)),
                       rgba(game->colors.RGBByIndex(3))))
        << "the content area between the bars";
    if (const char* dir = std::getenv("VELTIS_PICTURE_DIR")) {
        EXPECT_TRUE(wide.savePng(std::filesystem::path(dir) / "letterbox.png"));
    }
}

struct WinCase {
    const char* name;
    double touchAfterMs;  // after the rest; 0: no touch
};

class WinMoment : public BoardCuesPicture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinMoment, AWaveCrossesTheBoardBeforeTheWinScreen) {
    enterBoard(kWinning);
    swipeRowThree();
    advanceToRest();
    ASSERT_TRUE(state().isLevelEnding()) << "the move wins";
    const double restAt = h->now();
    const double touchAt = GetParam().touchAfterMs;
    // Two tiles outside the chain, near the top-left corner and near the bottom-right one.
    double nearLitAt = -1, farLitAt = -1, lastLighterAt = -1, chainLitAt = -1;
    bool isTouched = false;
    while (h->now() - restAt < 980) {
        if (touchAt > 0 && !isTouched && h->now() - restAt >= touchAt) {
            isTouched = true;
            h->touch(engine::TouchPhase::Began, 40, 400);
            h->advanceFrames(1);
            h->touch(engine::TouchPhase::Ended, 40, 400);
            EXPECT_FALSE(hasVeils()) << "the touch ends the moment at once";
        }
        const Canvas& c = frame();
        const double t = h->now() - restAt;
        if (chainLitAt < 0 && isLighter(c, 1, 2)) {
            chainLitAt = t;
        }
        if (nearLitAt < 0 && isLighter(c, 2, 1)) {
            nearLitAt = t;
        }
        if (farLitAt < 0 && isLighter(c, 5, 4)) {
            farLitAt = t;
        }
        bool isAnyLighter = false;
        for (int row = 1; row <= 5; ++row) {
            for (int column = 1; column <= 5; ++column) {
                isAnyLighter = isAnyLighter || isLighter(c, row, column);
            }
        }
        if (isAnyLighter) {
            lastLighterAt = t;
        }
        EXPECT_EQ(lastEntered("GameStats"), nullptr) << "at " << t << " ms";
        h->advanceFrames(3);
    }
    keepStrip(std::string("win-") + GetParam().name);
    EXPECT_GE(chainLitAt, 0) << "the winning move's chain lights first";
    EXPECT_LT(chainLitAt, 300);
    EXPECT_GE(nearLitAt, 300) << "the wave comes once the chain has lit";
    if (touchAt > 0) {
        EXPECT_LT(nearLitAt, touchAt) << "the wave had begun";
        EXPECT_LT(lastLighterAt, touchAt + 40) << "nothing lights after the touch";
        EXPECT_EQ(farLitAt, -1) << "the far corner never lit";
    } else {
        EXPECT_GT(farLitAt, nearLitAt) << "from the top-left corner to the bottom-right one";
        EXPECT_LT(lastLighterAt, 950) << "it is over before the win screen";
    }
    h->advance(100);
    const Entered* stats = lastEntered("GameStats");
    ASSERT_NE(stats, nullptr);
    EXPECT_NEAR(stats->didMs - restAt, 1000, 40) << "the win screen keeps its time";
    EXPECT_FALSE(hasVeils());
}

INSTANTIATE_TEST_SUITE_P(Touches, WinMoment,
                         ::testing::Values(WinCase{"untouched", 0}, WinCase{"touched", 600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltis::game::testing
