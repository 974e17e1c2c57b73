// What each page draws: its pictures at their sizes and tints, its texts in their sizes and
// colours, the gaps between tiles, and everything on screen and clear of the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "TutorialFixture.h"
#include "game/board/ColorSymbols.h"

namespace veltis::game::testing {
namespace {

using engine::Color;

// One expected group of equal images on a page: the same file in the same tint, drawn count times.
// A file used in two tints takes two rows.
struct Picture {
    const char* file;  // under "assets/tutorial/"
    const char* tint;  // "" untinted (white), a colour name of the palette, or "#rrggbb"
    int count;
};

// One expected text, given by its language key. The wording is looked up when the test runs, so a
// changed translation does not touch this table.
struct Line {
    const char* key;
    double size;
    const char* color;  // "black", a colour name of the palette, or "#rrggbb"
};

// All that a page is expected to draw. The tests below read the same rows, so a change to a page's
// layout is entered once.
struct PageLook {
    const char* page;
    std::vector<Picture> pictures;
    std::vector<Line> lines;
    double gapX;  // between neighbouring tiles across columns; negative: not given for the page
    double gapY;  // across rows
};

// The table is a local static, built on the first call. The suites at the end of each section ask
// for it while tests are being registered, when the order of globals in other places could not be
// relied on.
const std::vector<PageLook>& looks() {
    // Gaps are written as a share of the tile size, 54 wide and 50 high: 54 * 0.008 is 0.432
    // between columns and 50 * 0.2 is 10 between rows. A value of -1 turns that check off.
    static const std::vector<PageLook> all = {
        {"TutorialLayer1",
         {{"square-off-green.png", "", 2},
          {"square-on-green.png", "", 2},
          {"square-off-white.png", "#d50808", 2},
          {"pin-off-green.png", "", 2},
          {"pin-on-green.png", "", 2},
          {"arrow-turn-right.png", "greenLight", 2},
          {"arrow-turn-left.png", "greenLight", 2}},
         {{"tut1-b1", 12, "black"},
          {"tut1-b2", 12, "black"},
          {"tut1-b3", 12, "black"},
          {"tut1-c1", 14, "greenLight"},
          {"tut1-c2", 14, "greenLight"},
          {"tut1-d1", 14, "greenLight"},
          {"tut1-d2", 14, "greenLight"}},
         54 * 0.008,
         -1},
        {"TutorialLayer2",
         {{"square-on-green.png", "", 6},
          {"square-on-red.png", "", 3},
          {"square-on-white.png", "#861773", 3},
          {"pin-on-green.png", "", 2},
          {"pin-on-red.png", "", 2},
          {"pin-on-white.png", "#861773", 2},
          {"arrow-down.png", "greenLight", 1},
          {"arrow-up-left.png", "greenLight", 1},
          {"arrow-up-left.png", "#861773", 1},
          {"arrow-down-left.png", "#861773", 1},
          {"arrow-up-right.png", "redLight", 1},
          {"arrow-down-right.png", "redLight", 1}},
         {{"tut2-b1", 12, "black"},
          {"tut2-b2", 12, "black"},
          {"tut2-b3", 12, "black"},
          {"tut2-c", 12, "redLight"},
          {"tut2-c", 12, "#861773"},
          {"tut2-c", 12, "greenLight"}},
         54 * 0.02,
         50 * 0.01},
        {"TutorialLayer3",
         {{"square-off-white.png", "#d50808", 1},
          {"square-off-green.png", "", 2},
          {"pin-off-green.png", "", 2},
          {"arrow-right.png", "#d50808", 1},
          {"arrow-up.png", "greenLight", 1}},
         {{"tut3-b1", 18, "#d50808"},
          {"tut3-b2", 18, "#d50808"},
          {"tut3-c1", 18, "greenLight"},
          {"tut3-c2", 18, "greenLight"},
          {"tut3-c3", 18, "greenLight"}},
         -1,
         50 * 0.05},
        {"TutorialLayer4",
         {{"square-off-green.png", "", 2},
          {"square-off-white.png", "#d50808", 1},
          {"pin-off-green.png", "", 2},
          {"arrow-up.png", "#d50808", 1},
          {"arrow-right.png", "greenLight", 1}},
         {{"tut4-a1", 18, "#d50808"},
          {"tut4-a2", 18, "#d50808"},
          {"tut4-b1", 18, "greenLight"},
          {"tut4-b2", 18, "greenLight"}},
         54 * 0.02,
         -1},
        {"TutorialLayer5",
         {{"square-off-white.png", "#d50808", 1},
          {"square-off-green.png", "", 2},
          {"pin-off-green.png", "", 2},
          {"arrow-down.png", "#d50808", 1},
          {"arrow-left.png", "greenLight", 1}},
         {{"tut5-b1", 18, "#d50808"},
          {"tut5-b2", 18, "#d50808"},
          {"tut5-a1", 18, "greenLight"},
          {"tut5-a2", 18, "greenLight"},
          {"tut5-a3", 18, "greenLight"}},
         54 * 0.02,
         -1},
        {"TutorialLayer6",
         {{"square-off-green.png", "", 2},
          {"square-off-white.png", "#d50808", 1},
          {"pin-off-green.png", "", 2},
          {"arrow-down.png", "greenLight", 1},
          {"arrow-left.png", "#d50808", 1}},
         {{"tut6-a1", 18, "greenLight"},
          {"tut6-a2", 18, "greenLight"},
          {"tut6-a3", 18, "greenLight"},
          {"tut6-b1", 18, "#d50808"},
          {"tut6-b2", 18, "#d50808"}},
         -1,
         50 * 0.2},
    };
    return all;
}

// Drawn sizes by picture family.
std::pair<double, double> sizeOf(const std::string& file) {
    // rfind() with position 0 can match only at the start of the name, so this is a prefix test.
    if (file.rfind("square-", 0) == 0) {
        return {54, 50};
    }
    if (file.rfind("pin-", 0) == 0) {
        return {16, 16};
    }
    if (file.rfind("arrow-turn-", 0) == 0) {
        return {67, 46};
    }
    // The straight arrows are matched by full name, because "arrow-up-left.png" also begins with
    // "arrow-up" and has another size.
    if (file == "arrow-up.png" || file == "arrow-down.png") {
        return {33, 74};
    }
    if (file == "arrow-left.png" || file == "arrow-right.png") {
        return {74, 33};
    }
    // In the table this leaves the diagonal arrows. An unexpected file would get this size too,
    // but the comparison of counts still reports it.
    return {45, 45};
}

void PrintTo(const PageLook& c, std::ostream* os) {
    *os << c.page;
}

// Shows the page of the current row and sorts its drawing into images and texts. showPage() has to
// run first, since images() and texts() read the group it stores.
class TutorialPicturesTest : public TutorialTest, public ::testing::WithParamInterface<PageLook> {
  protected:
    Color colorOf(const std::string& name) {
        // White is the fill that leaves a picture's own colours unchanged, so it stands for no
        // tint.
        if (name.empty()) {
            return Color{1, 1, 1};
        }
        if (name == "black") {
            return Color{0, 0, 0};
        }
        // The hex form and the palette names go through the game's own colour code. The results
        // are compared exactly, so a rounding of its own here would break the match.
        const Rgb rgb = name[0] == '#' ? ColorUtils::hex2rgb(name) : game().colors.RGBByName(name);
        return Color{rgb.r, rgb.g, rgb.b};
    }
    void showPage() {
        engine().scenes().gotoScene(GetParam().page);
        // One second gives the page time to arrive and settle before its content is read.
        h().advance(1000);
        group_ = content();
        ASSERT_TRUE(group_);
    }
    std::vector<std::shared_ptr<engine::Image>> images() const {
        std::vector<std::shared_ptr<engine::Image>> out;
        // Only direct children of the content group are looked at. A picture placed in a nested
        // group would be missing from the counts.
        for (std::size_t i = 0; i < group_->numChildren(); ++i) {
            if (auto image = std::dynamic_pointer_cast<engine::Image>(group_->child(i))) {
                out.push_back(image);
            }
        }
        return out;
    }
    std::vector<std::shared_ptr<engine::Text>> texts() const {
        std::vector<std::shared_ptr<engine::Text>> out;
        for (std::size_t i = 0; i < group_->numChildren(); ++i) {
            if (auto text = std::dynamic_pointer_cast<engine::Text>(group_->child(i))) {
                out.push_back(text);
            }
        }
        return out;
    }
    // Strips the tutorial folder from the path. A file from elsewhere, such as a colour symbol,
    // comes back with its full path, and callers rely on that to tell the two apart.
    static std::string shortName(const engine::Image& image) {
        const std::string prefix = TutorialPage::PICTURE_FOLDER;
        return image.file().rfind(prefix, 0) == 0 ? image.file().substr(prefix.size()) : image.file();
    }

    engine::GroupPtr group_;
};

TEST_P(TutorialPicturesTest, EachPictureAtItsSizeAndTint) {
    showPage();
    std::map<std::tuple<std::string, double, double, double>, int> drawn;
    for (const auto& image : images()) {
        const std::string file = shortName(*image);
        // An unchanged name means that the prefix was not there, so the picture lies outside the
        // tutorial folder.
        ASSERT_NE(file, image->file()) << "outside the tutorial folder: " << image->file();
        EXPECT_TRUE(engine().doesFileExist(image->file(), engine::BaseDir::Resource)) << file;
        const auto [w, h] = sizeOf(file);
        EXPECT_EQ(image->width, w) << file;
        EXPECT_EQ(image->height, h) << file;
        // Counts images by file and tint together. On page 2 "arrow-up-left.png" is drawn once in
        // greenLight and once in #861773, which gives two entries of 1 and not one of 2.
        ++drawn[{file, image->fill.r, image->fill.g, image->fill.b}];
    }
    std::map<std::tuple<std::string, double, double, double>, int> wanted;
    for (const Picture& p : GetParam().pictures) {
        const Color c = colorOf(p.tint);
        wanted[{p.file, c.r, c.g, c.b}] += p.count;
    }
    // Comparing whole maps catches missing, surplus and wrongly tinted pictures in one step.
    EXPECT_EQ(drawn, wanted);
}

TEST_P(TutorialPicturesTest, EachTextInTheTutorialFontSizeAndColour) {
    showPage();
    std::map<std::tuple<std::string, double, double, double, double>, int> drawn;
    for (const auto& text : texts()) {
        EXPECT_EQ(text->font(), "Eraser");
        ++drawn[{text->text(), text->fontSize(), text->fill.r, text->fill.g, text->fill.b}];
    }
    std::map<std::tuple<std::string, double, double, double, double>, int> wanted;
    for (const Line& l : GetParam().lines) {
        const Color c = colorOf(l.color);
        const std::string shown = game().texts.getText(l.key);
        // Stops at a key without a text and names it, which is easier to read than a mismatch
        // between two maps.
        ASSERT_NE(shown, TextHelper::UNDEFINED_TEXT) << l.key;
        // Page 2 shows the text of "tut2-c" three times in three colours, so it fills three
        // entries. Rows that agree in wording, size and colour would add up in one.
        ++wanted[{shown, l.size, c.r, c.g, c.b}];
    }
    EXPECT_EQ(drawn, wanted);
}

TEST_P(TutorialPicturesTest, NeighbouringTilesLeaveThePagesGap) {
    showPage();
    std::vector<std::shared_ptr<engine::Image>> tiles;
    for (const auto& image : images()) {
        if (shortName(*image).rfind("square-", 0) == 0) {
            tiles.push_back(image);
        }
    }
    // Both stay empty until two tiles share a row or a column, which keeps a page without such a
    // pair apart from a gap of zero.
    std::optional<double> gapX, gapY;
    for (const auto& a : tiles) {
        for (const auto& b : tiles) {
            // Asking for b to the right of a takes each pair once and leaves out a tile paired
            // with itself.
            if (a->y == b->y && b->x > a->x) {
                const double gap = b->x - a->x - 54;
                // The smallest distance belongs to direct neighbours. With three tiles set 54.432
                // apart, the near pairs give 0.432 and the outer pair 108.864 - 54 = 54.864, so
                // 0.432 is kept.
                gapX = std::min(gapX.value_or(gap), gap);
            }
            if (a->x == b->x && b->y > a->y) {
                const double gap = b->y - a->y - 50;
                gapY = std::min(gapY.value_or(gap), gap);
            }
        }
    }
    if (GetParam().gapX >= 0) {
        // If the page has a gap to check, a pair must have been found. This also guards the
        // dereference below.
        ASSERT_TRUE(gapX);
        EXPECT_NEAR(*gapX, GetParam().gapX, 1e-9);
    }
    if (GetParam().gapY >= 0) {
        ASSERT_TRUE(gapY);
        EXPECT_NEAR(*gapY, GetParam().gapY, 1e-9);
    }
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 10 and another starting there are clear of each other.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

TEST_P(TutorialPicturesTest, EveryPinTouchesTheSideOfATile) {
    showPage();
    for (const auto& pin : images()) {
        if (shortName(*pin).rfind("pin-", 0) != 0) {
            continue;
        }
        bool touches = false;
        for (const auto& tile : images()) {
            if (shortName(*tile).rfind("square-", 0) != 0) {
                continue;
            }
            const double dx = std::abs(pin->x - tile->x), dy = std::abs(pin->y - tile->y);
            // Positions are centres, so a pin touches a tile when they are half of each size
            // apart. Above or below that is 25 + 8 = 33, at the sides 27 + 8 = 35. On the other
            // axis the pin must sit at the middle of the tile.
            touches |= (dx < 1e-9 && std::abs(dy - 33) < 1e-9) || (dy < 1e-9 && std::abs(dx - 35) < 1e-9);
        }
        EXPECT_TRUE(touches) << shortName(*pin) << " at " << pin->x << ", " << pin->y;
    }
}

TEST_P(TutorialPicturesTest, ThePictureIsCentredOnTheScreen) {
    showPage();
    // Grows to enclose the tiles alone. Arrows and pins may reach further on one side without
    // shifting the centre that is checked, and only the horizontal centre counts.
    engine::Bounds tiles;
    for (const auto& image : images()) {
        if (shortName(*image).rfind("square-", 0) == 0) {
            tiles.include(image->contentBounds());
        }
    }
    EXPECT_NEAR((tiles.xMin + tiles.xMax) / 2, engine().contentWidth() / 2, 1e-9);
}

TEST_P(TutorialPicturesTest, SymbolsMarkEveryTileAndPinOnlyWithTheSettingOn) {
    showPage();
    for (const auto& image : images()) {
        EXPECT_EQ(image->file().find("symbols/"), std::string::npos) << "off by default";
    }
    game().config.gameConfig.isSymbolsOn = true;
    engine().scenes().gotoScene("GameHome");
    h().advance(100);
    showPage();
    // Kept in one vector, because images() returns a new one on each call and the iterators below
    // must belong to the same container.
    const auto all = images();
    int marks = 0;
    for (const auto& image : all) {
        const std::string file = shortName(*image);
        const bool isTile = file.rfind("square-", 0) == 0;
        if (!isTile && file.rfind("pin-", 0) != 0) {
            continue;
        }
        ++marks;
        // The colour the picture shows: green, red, or the white picture's tint.
        const int color = file.find("-green.") != std::string::npos ? 7
                          : file.find("-red.") != std::string::npos ? 13
                          : image->fill == colorOf("#861773")       ? 21
                                                                    : 13;
        // The symbol has to sit exactly on the centre of its tile or pin. A white picture tinted
        // #d50808 was given 13 above, like the red pictures, so both look for the same symbol
        // file.
        const auto symbol = std::find_if(all.begin(), all.end(), [&](const auto& other) {
            return other->file() == ColorSymbols::fileFor(color) && other->x == image->x &&
                   other->y == image->y;
        });
        ASSERT_NE(symbol, all.end()) << file << " at " << image->x << "," << image->y;
        // For a tile of 54 the symbol must be narrower than 27, for a pin of 16 narrower than 8.
        EXPECT_LT((*symbol)->width, image->width / 2) << "small against its " << file;
    }
    // Without this, a page on which no tile or pin was recognised would pass the count below with
    // zero on both sides.
    EXPECT_GT(marks, 0);
    // Counts all symbols, whatever they lie on. A symbol on an arrow or a second one on a tile
    // would make this larger than marks.
    const auto symbols = std::count_if(all.begin(), all.end(), [](const auto& image) {
        return image->file().find("tiles/symbols/") != std::string::npos;
    });
    EXPECT_EQ(symbols, marks) << "one symbol a tile or pin, nothing else marked";
}

// Tests are named after the page, which holds only letters and digits as GoogleTest requires of
// such names.
INSTANTIATE_TEST_SUITE_P(EveryPage, TutorialPicturesTest, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return std::string(info.param.page); });

struct Screen {
    const char* name;
    int pixelWidth, pixelHeight;
};

class TutorialOnScreenTest : public TutorialTest,
                             public ::testing::WithParamInterface<std::tuple<PageLook, Screen>> {
  protected:
    // GetParam() is static and its value is set before the fixture is built. It can therefore be
    // used here, although the parameter base is constructed after TutorialTest.
    TutorialOnScreenTest()
        : TutorialTest(std::get<1>(GetParam()).pixelWidth, std::get<1>(GetParam()).pixelHeight) {}
};

std::vector<std::shared_ptr<engine::DisplayObject>> childrenOf(const engine::Group& group) {
    std::vector<std::shared_ptr<engine::DisplayObject>> out;
    for (std::size_t i = 0; i < group.numChildren(); ++i) {
        out.push_back(group.child(i));
    }
    return out;
}

// Texts stay on screen, under the title, and clear of the tiles, pins, arrows and each other,
// in both languages and on narrow and wide screens.
TEST_P(TutorialOnScreenTest, TextsStayOnScreenAndOffThePicture) {
    const char* pageName = std::get<0>(GetParam()).page;
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        h().platform().setLanguage(language);
        // The texts are loaded again before the page is entered, so that the page is built with
        // the wording of this language.
        game().texts.init();
        engine().scenes().gotoScene(pageName);
        h().advance(1000);
        // The title is found by its wording in the current language. Its lower edge is the upper
        // limit for all texts and images checked below.
        const auto title = h().findShownText(game().texts.getText("tut-t"));
        ASSERT_TRUE(title);
        const auto group = content();
        ASSERT_TRUE(group);
        std::vector<std::shared_ptr<engine::Text>> texts;
        std::vector<std::shared_ptr<engine::Image>> images;
        for (const auto& child : childrenOf(*group)) {
            if (auto t = std::dynamic_pointer_cast<engine::Text>(child)) {
                texts.push_back(t);
            } else if (auto i = std::dynamic_pointer_cast<engine::Image>(child)) {
                images.push_back(i);
            }
        }
        const double w = engine().contentWidth(), hgt = engine().contentHeight();
        for (const auto& text : texts) {
            const engine::Bounds b = text->contentBounds();
            EXPECT_GE(b.xMin, 0) << text->text();
            EXPECT_LE(b.xMax, w) << text->text();
            EXPECT_GE(b.yMin, title->contentBounds().yMax) << text->text();
            EXPECT_LE(b.yMax, hgt) << text->text();
            for (const auto& image : images) {
                // Compares bounding boxes and not drawn pixels, so a text may not enter even an
                // empty corner of a diagonal arrow.
                EXPECT_FALSE(overlap(b, image->contentBounds()))
                    << '"' << text->text() << "\" over " << image->file() << " at " << image->x << ", "
                    << image->y;
            }
            for (const auto& other : texts) {
                // Compares the objects and not their wording, so two texts that read the same,
                // like those of "tut2-c", are still checked against each other.
                if (other != text) {
                    EXPECT_FALSE(overlap(b, other->contentBounds()))
                        << text->text() << " / " << other->text();
                }
            }
        }
        // Images are held to the screen and the title only, not to each other.
        for (const auto& image : images) {
            const engine::Bounds b = image->contentBounds();
            EXPECT_GE(b.xMin, 0) << image->file();
            EXPECT_LE(b.xMax, w) << image->file();
            EXPECT_GE(b.yMin, title->contentBounds().yMax) << image->file();
            EXPECT_LE(b.yMax, hgt) << image->file();
        }
        engine().scenes().gotoScene("GameHome");
        h().advanceFrames(1);
    }
}

// Six pages on three screens make eighteen tests, and each of them goes through both languages.
INSTANTIATE_TEST_SUITE_P(EveryPage, TutorialOnScreenTest,
                         ::testing::Combine(::testing::ValuesIn(looks()),
                                            ::testing::Values(Screen{"Phone", 640, 960},
                                                              Screen{"TallPhone", 1080, 2340},
                                                              Screen{"Tablet", 1536, 2048})),
                         [](const auto& info) {
                             // Page and screen together keep the names unique, as in
                             // TutorialLayer1_Phone.
                             return std::string(std::get<0>(info.param).page) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(TutorialTest, PageSixStandsItsMiddleTileAtHalfTheScreenHeight) {
    engine().scenes().gotoScene("TutorialLayer6");
    h().advance(1000);
    const auto tiles = h().findImages("assets/tutorial/square-off-green.png");
    ASSERT_EQ(tiles.size(), 2u);
    // The default screen has a content area of 320 x 480, which puts this tile at 160, 240. It is
    // the second of the two green tiles in the order the search returns them.
    EXPECT_DOUBLE_EQ(tiles[1]->y, engine().contentHeight() / 2);
    EXPECT_DOUBLE_EQ(tiles[1]->x, engine().contentWidth() / 2);
}

TEST_F(TutorialTest, TheTurnedArrowsPointTheWayTheirPageSays) {
    struct Turn {
        const char* page;
        const char* file;
        double rotation;
        double xScale;
    };
    // Each of these files is drawn once on its page, so the search by file name cannot pick the
    // wrong arrow. An xScale of -1 mirrors the picture left to right, and an upright arrow still
    // points up or down afterwards.
    for (const Turn t :
         {Turn{"TutorialLayer6", "arrow-left.png", -90, 1}, Turn{"TutorialLayer3", "arrow-right.png", -90, 1},
          Turn{"TutorialLayer3", "arrow-up.png", 0, -1}, Turn{"TutorialLayer5", "arrow-down.png", 90, 1},
          Turn{"TutorialLayer4", "arrow-up.png", 90, 1}, Turn{"TutorialLayer2", "arrow-down.png", 0, -1}}) {
        SCOPED_TRACE(std::string(t.page) + " " + t.file);
        engine().scenes().gotoScene(t.page);
        h().advanceFrames(1);
        const auto arrow = h().findShownImage(std::string("assets/tutorial/") + t.file);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->rotation, t.rotation);
        EXPECT_EQ(arrow->xScale, t.xScale);
    }
}

}  // namespace
}  // namespace veltis::game::testing
