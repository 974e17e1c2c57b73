#include "game/scenes/HintLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ScreensFixture.h"
#include "core/DirectionUtils.h"
#include "game/board/ColorSymbols.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

// One cell of a solved layout, with row and column counted from 1.
json tile(int row, int col, int color) {
    return {{"row", row}, {"col", col}, {"colorIndex", color}};
}

// A 3 × 3 level whose solved layout fills five cells; a CENTER pin stands on the empty middle
// cell and a pin without size on cell (1, 1).
json threeByThree() {
    return {{"levelID", "r1"},
            {"gridRows", 3},
            {"gridColumns", 3},
            {"winConfiguration", json::array({tile(1, 1, 7), tile(1, 2, 7), tile(2, 1, 9), tile(3, 3, 12),
                                              tile(3, 2, 12), tile(1, 1, 30)})},
            {"pinConfiguration",
             json::array(
                 {{{"gridRow", 1}, {"gridCol", 1}, {"orientation", DirectionUtils::UP}, {"colorIndex", 7}},
                  {{"gridRow", 2},
                   {"gridCol", 2},
                   {"orientation", DirectionUtils::CENTER},
                   {"colorIndex", 12},
                   {"pinSize", "medium"}}})}};
}

class HintLayerTest : public ScreensTest {
  protected:
    void openHintOn(const json& levelData, bool showsSymbols = false, bool offersAMove = false) {
        start();
        game().config.gameConfig.isSymbolsOn = showsSymbols;
        auto level = std::make_shared<GameLevel>(GameLevel::deserialize(levelData));
        auto pack = std::make_shared<GamePack>(GamePack::create("Initial Pack", "test.txt", {level}));
        playLevel(pack, 1);
        enterPlay();
        engine::OverlayOptions options;
        options.effect = engine::SceneEffect::Fade;
        options.time = 250;
        options.params.actions["resumeFunction"] = [this] {
            ++resumes;
            order += "resume ";
        };
        if (offersAMove) {
            options.params.actions["showMoveFunction"] = [this] {
                order += "show ";
                hintOpenWhenShown = scenes().scene(HintLayer::NAME) != nullptr;
            };
        }
        scenes().showOverlay(HintLayer::NAME, options);
        headless().advance(400);
    }
    std::shared_ptr<HintLayer> hint() {
        return std::dynamic_pointer_cast<HintLayer>(scenes().scene(HintLayer::NAME));
    }

    int resumes = 0;
    std::string order;
    bool hintOpenWhenShown = true;
};

TEST_F(HintLayerTest, ShowAMoveClosesTheHintThenAsksThePlaySceneForTheMove) {
    openHintOn(threeByThree(), false, true);
    ASSERT_NE(hint()->showMoveButton(), nullptr);
    EXPECT_NE(headless().findShownText("Show a move"), nullptr);
    const auto button = hint()->showMoveButton();
    EXPECT_LT(button->contentBounds().yMax, hint()->grid()._boardOffsetY) << "above the board";
    headless().tap(*button);
    headless().advance(50);
    EXPECT_EQ(order, "resume show ");
    EXPECT_FALSE(hintOpenWhenShown);
    EXPECT_EQ(scenes().overlayName(), "");
}

// The ring starts on what the screen is for: "Show a move" when it is offered, else the back arrow.
TEST_F(HintLayerTest, KeyboardRingStartsOnShowAMove) {
    // The ring starts on the main button, so the very first key acts from there.
    openHintOn(threeByThree(), false, true);
    headless().pressKey("enter");
    headless().advance(100);
    EXPECT_EQ(order, "resume show ");
}

TEST_F(HintLayerTest, KeyboardRingStartsOnTheBackArrowWithoutShowAMove) {
    openHintOn(threeByThree());
    headless().pressKey("tab");
    headless().advance(100);
    ASSERT_NE(engine().focus().focused(), nullptr);
    EXPECT_GT(engine().focus().focused()->y, 0.8 * engine().contentHeight())
        << "the back arrow, at the bottom";
}

TEST_F(HintLayerTest, WithoutTheActionThereIsNoShowAMoveButton) {
    openHintOn(threeByThree());
    EXPECT_EQ(hint()->showMoveButton(), nullptr);
    EXPECT_EQ(headless().findShownText("Show a move"), nullptr);
}

// Empty cells have squares as well, kept at alpha 0, so the list has one entry for each of the 3 ×
// 3 cells and its indices can be worked out from row and column.
TEST_F(HintLayerTest, FiveOfNineCellsShowTheirColour) {
    openHintOn(threeByThree());
    const auto& squares = hint()->squares();
    ASSERT_EQ(squares.size(), 9u);
    int coloured = 0;
    for (const auto& s : squares) {
        if (s.tile.colorIndex == HintLayer::EMPTY_COLOR_INDEX) {
            EXPECT_DOUBLE_EQ(s.square->alpha, 0);
        } else {
            ++coloured;
            EXPECT_DOUBLE_EQ(s.square->alpha, 1);
            const Rgb c = game().colors.RGBByIndex(s.tile.colorIndex);
            EXPECT_EQ(s.square->fill, (engine::Color{c.r, c.g, c.b}));
        }
    }
    EXPECT_EQ(coloured, 5);
    // Row-major order, and the first entry naming a cell wins.
    EXPECT_EQ(squares[0].tile.colorIndex, 7);
    EXPECT_EQ(squares[1].tile.tileColumn, 2);
    EXPECT_EQ(squares[3].tile.tileRow, 2);
    EXPECT_EQ(squares[4].tile.colorIndex, HintLayer::EMPTY_COLOR_INDEX);
}

TEST_F(HintLayerTest, BoardGeometryIsThePlaySceneOwn) {
    openHintOn(threeByThree());
    const auto& squares = hint()->squares();
    // 40-unit tiles with a gap of 1, centred on the screen's centre.
    const double step = 41;
    const double left = W() / 2 - 1.5 * step;
    const double top = H() / 2 - 1.5 * step;
    EXPECT_DOUBLE_EQ(squares[0].square->width, 40);
    EXPECT_DOUBLE_EQ(squares[0].square->x, left + 0.5 * step);
    EXPECT_DOUBLE_EQ(squares[0].square->y, top + 0.5 * step);
    EXPECT_DOUBLE_EQ(squares[8].square->x, left + 2.5 * step);
    EXPECT_DOUBLE_EQ(squares[8].square->y, top + 2.5 * step);
}

// A board and the tile width expected for it. Without a tile size the key is left out of the
// level's JSON, and the width has to follow from the rows and columns.
struct SizeCase {
    int rows, columns;
    std::optional<double> tileSize;
    double expected;
};

class HintLayerSizeTest : public HintLayerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HintLayerSizeTest, TileSizeFollowsTheBoard) {
    json level = {{"levelID", "r2"},
                  {"gridRows", GetParam().rows},
                  {"gridColumns", GetParam().columns},
                  {"winConfiguration", json::array({tile(1, 1, 3)})}};
    if (GetParam().tileSize) {
        level["tileSize"] = *GetParam().tileSize;
    }
    openHintOn(level);
    const auto& squares = hint()->squares();
    ASSERT_EQ(squares.size(), static_cast<std::size_t>(GetParam().rows * GetParam().columns));
    EXPECT_DOUBLE_EQ(squares[0].square->width, GetParam().expected);
    EXPECT_DOUBLE_EQ(hint()->grid()._tileWidth, GetParam().expected);
    // The first two squares are neighbours in one row, so their distance is the tile width plus
    // the gap of 1.
    EXPECT_DOUBLE_EQ(squares[1].square->x - squares[0].square->x, GetParam().expected + 1);
}

// Eight cells in either direction bring the tile down to 30, as 8 × 6 and 5 × 8 show, while 7 × 7
// keeps 40. A size stored in the level is used as given.
INSTANTIATE_TEST_SUITE_P(Sizes, HintLayerSizeTest,
                         ::testing::Values(SizeCase{8, 6, std::nullopt, 30}, SizeCase{5, 8, std::nullopt, 30},
                                           SizeCase{7, 7, std::nullopt, 40},
                                           // As the play scene laid the level out.
                                           SizeCase{8, 8, 30.0, 30}, SizeCase{4, 4, 40.0, 40}));

TEST_F(HintLayerTest, PinsAreLitInTheirOwnColour) {
    openHintOn(threeByThree());
    const auto& pins = hint()->pinImages();
    ASSERT_EQ(pins.size(), 2u);
    const auto& squares = hint()->squares();

    // No size given: the small lit picture, beside its tile's top edge.
    EXPECT_EQ(pins[0]->file(), "assets/tiles/pins/pin-on-small.png");
    EXPECT_DOUBLE_EQ(pins[0]->width, 16);
    EXPECT_DOUBLE_EQ(pins[0]->x, squares[0].square->x);
    // The pin for UP lies above its square's centre by 40 * 0.5 * 1.3 = 26 plus 16 / 6, about
    // 28.67 units in all, which puts it just outside the tile.
    EXPECT_NEAR(pins[0]->y, squares[0].square->y - (40 * 0.5 * 1.3 + 16.0 / 6), 1e-9);
    const Rgb seven = game().colors.RGBByIndex(7);
    EXPECT_EQ(pins[0]->fill, (engine::Color{seven.r, seven.g, seven.b}));

    // On the empty middle cell: still drawn, lit, on the cell's centre.
    EXPECT_EQ(pins[1]->file(), "assets/tiles/pins/pin-on-medium.png");
    EXPECT_DOUBLE_EQ(pins[1]->x, squares[4].square->x);
    EXPECT_DOUBLE_EQ(pins[1]->y, squares[4].square->y);
    EXPECT_TRUE(pins[1]->isShown());
    // The colour comes from the pin's own entry, as the square beneath it has none.
    const Rgb twelve = game().colors.RGBByIndex(12);
    EXPECT_EQ(pins[1]->fill, (engine::Color{twelve.r, twelve.g, twelve.b}));
}

TEST_F(HintLayerTest, EveryPinStandsOnItsHalo) {
    openHintOn(threeByThree());
    const auto& pins = hint()->pinImages();
    const auto& halos = hint()->pinHalos();
    ASSERT_EQ(halos.size(), pins.size());
    const auto& children = hint()->view().children();
    for (std::size_t i = 0; i < pins.size(); ++i) {
        EXPECT_EQ(halos[i]->x, pins[i]->x);
        EXPECT_EQ(halos[i]->y, pins[i]->y);
        EXPECT_EQ(halos[i]->width, pins[i]->width);
        EXPECT_TRUE(halos[i]->isShown());
        const auto haloAt = std::find(children.begin(), children.end(), halos[i]);
        EXPECT_EQ(haloAt + 1, std::find(children.begin(), children.end(), pins[i])) << "right under its pin";
    }
    // Green (7) is a light colour, 12 a dark one.
    EXPECT_EQ(halos[0]->file(), "assets/tiles/pins/pin-halo-dark-small.png");
    EXPECT_EQ(halos[1]->file(), "assets/tiles/pins/pin-halo-medium.png");
}

class HintSymbols : public HintLayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HintSymbols, FollowTheSetting) {
    openHintOn(threeByThree(), GetParam());
    int symbols = 0;
    for (const auto& child : hint()->view().children()) {
        const auto image = std::dynamic_pointer_cast<engine::Image>(child);
        if (image && image->file().rfind("assets/tiles/symbols/", 0) == 0) {
            ++symbols;
        }
    }
    // Five coloured cells and two pins.
    EXPECT_EQ(symbols, GetParam() ? 7 : 0);
    EXPECT_EQ(headless().findShownImage(ColorSymbols::fileFor(9)) != nullptr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, HintSymbols, ::testing::Bool());

TEST_F(HintLayerTest, BackControlResumesAndHandsTheBackKeyBack) {
    openHintOn(threeByThree());
    EXPECT_TRUE(game().backNavigation.isLayer);
    auto back = headless().findShownImage(HintLayer::BACK_FILE);
    ASSERT_NE(back, nullptr);
    // The arrow's centre is 50 + 11.1 = 61.1 units above the bottom.
    EXPECT_DOUBLE_EQ(back->y, H() - 50 - 0.3 * 37);
    // The touch area around the arrow takes the tap, not only the arrow.
    headless().tapAt(back->x + 60, back->y + 30);
    headless().advance(100);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(countPlayed("cancel-003.wav"), 1u);
    EXPECT_EQ(scenes().scene(HintLayer::NAME), nullptr);
    EXPECT_EQ(scenes().overlayName(), "");
    EXPECT_FALSE(game().backNavigation.isLayer);

    // With the hint gone the key reaches the play scene, which asks whether to leave. The resume
    // count must not rise again.
    headless().pressKey("back");
    headless().advance(100);
    ASSERT_EQ(headless().alerts().shown().size(), 1u);
    EXPECT_EQ(resumes, 1);
}

// One press must do one thing: the first closes the hint without raising the play scene's
// question, and the second raises it. Closing by key is silent, unlike the on-screen control.
TEST_F(HintLayerTest, BackKeyClosesTheHintOnlyThenAsksToLeave) {
    openHintOn(threeByThree());
    headless().pressKey("back");
    headless().advance(100);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(scenes().scene(HintLayer::NAME), nullptr);
    EXPECT_TRUE(headless().alerts().shown().empty());
    EXPECT_EQ(countPlayed("cancel-003.wav"), 0u);
    headless().pressKey("back");
    headless().advance(100);
    EXPECT_EQ(headless().alerts().shown().size(), 1u);
}

TEST_F(HintLayerTest, TheDarkCoverSwallowsTaps) {
    openHintOn(threeByThree());
    headless().tapAt(20, 20);
    headless().tapAt(W() / 2, H() / 2);
    headless().advance(100);
    EXPECT_EQ(boardTaps(), 0);
    EXPECT_EQ(resumes, 0);
    EXPECT_EQ(scenes().overlayName(), HintLayer::NAME);
}

}  // namespace
}  // namespace veltis::game::testing
