// The screens drawn by the window's own painter into an off-screen picture: a few pixels that
// show each screen's look came through. With VELTIS_SCREENSHOT_DIR set, each picture is also
// written there as PNG, to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ScreensFixture.h"
#include "core/DailyLevel.h"
#include "core/DirectionUtils.h"
#include "engine/sdl/SdlAlerts.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/services/LocalGameService.h"
#include "game/scenes/GameOverLayer.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/HintLayer.h"
#include "game/scenes/ImageBanner.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"
#include "game/scenes/PlayerStatistics.h"
#include "game/scenes/ProgressScreen.h"
#include "game/scenes/ScreenRegistration.h"
#include "game/scenes/ShellScenes.h"

namespace veltis::game::testing {
namespace {

using engine::sdl::Rgba;
using nlohmann::json;

// One content unit is two pixels each way, so a scan that steps by 0.5 units, as the text checks
// below do, looks at each pixel once.
constexpr int kScale = 2;  // 640 × 960 pixels for the 320 × 480 content area

// Tests bring a screen up, call draw(), then read colours with at(). The order matters: canvas_ is
// null until the first draw(), and at() reads the picture of the latest one, not what the engine
// shows now.
class ScreenPicturesTest : public ScreensTest {
  protected:
    // Device and font metrics go up to ScreensTest because the harness is built in its
    // constructor, before a test body could change them.
    explicit ScreenPicturesTest(engine::DeviceInfo device = {}) : ScreensTest(std::move(device)) {}
    explicit ScreenPicturesTest(std::shared_ptr<const engine::FontMetrics> metrics)
        : ScreensTest({}, std::move(metrics)) {}

    // Draws the last presented picture, with the window's panel of the open alert over it when
    // there is one; writes it when asked to.
    void draw(const std::string& name) {
        // lastPicture() is what a frame presented, so frames are run first; otherwise the picture
        // could predate what the test changed just before.
        headless().advanceFrames(2);
        fonts_ = std::make_unique<engine::sdl::Fonts>(VELTIS_ASSETS_DIR "/..", [](const std::string&) {});
        canvas_ = std::make_unique<engine::sdl::Canvas>(320 * kScale, 480 * kScale, *fonts_,
                                                        [](const std::string&) {});
        // A failed ASSERT leaves draw() only, and needs it to return void; the calling test
        // carries on with its next line.
        ASSERT_TRUE(canvas_->isReady());
        // The picture is held by value, so the panel's commands added below do not end up in the
        // backend's own list.
        engine::DrawList picture = headless().backend().lastPicture();
        // The headless alerts only record what was asked, so an open one is painted here by the
        // window's SdlAlerts from its recorded title, message, buttons and first focus. Closed
        // alerts are passed over, and the first open one ends the search.
        for (const auto& alert : headless().alerts().shown()) {
            if (alert.isOpen) {
                engine::sdl::SdlAlerts panel(*fonts_);
                panel.setContent(engine().content());
                panel.show(alert.title, alert.message, alert.buttons, {}, alert.firstFocus);
                engine::DrawList over;
                panel.build(over);
                // Commands are painted in list order, so the panel goes at the end to lie over the
                // screen.
                picture.commands.insert(picture.commands.end(), over.commands.begin(), over.commands.end());
                break;
            }
        }
        canvas_->draw(picture, engine().content());
        // The pixel checks read the canvas, not the file, so the tests run the same with the
        // variable unset. When it is set, "packs" becomes packs.png in that folder, and a failed
        // write is reported without ending the test.
        if (const char* dir = std::getenv("VELTIS_SCREENSHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(canvas_->savePng(std::filesystem::path(dir) / (name + ".png"), &error)) << error;
        }
    }
    // The pixel at a content point.
    Rgba at(double x, double y) {
        // Content units are scaled and cut down to whole pixels: (20, 470) reads pixel (40, 940).
        // The point must lie inside the content area, since x = 320 would give 640, one past the
        // last column.
        return canvas_->pixel(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
    }
    // Each channel is compared by itself and the limit is inclusive: with the default of 6, white
    // accepts 249 to 255 in all three. Alpha is not compared.
    static bool near(Rgba p, int r, int g, int b, int tolerance = 6) {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
               std::abs(p.b - b) <= tolerance;
    }
    // Turns an engine colour part from 0..1 into the canvas's 0..255, rounded: 0.2 gives 51, 0.4
    // gives 102 and 0.8 gives 204.
    static int channel(double c) { return static_cast<int>(std::lround(c * 255)); }

    // Expects a current level and an entered play scene, which its callers set up with playLevel()
    // and enterPlay(). The 3500 ms run far past the 250 ms transition, so pixels are read once the
    // screen has settled.
    void openWin(int moves, double ms) {
        engine::OverlayOptions options;
        options.isModal = true;
        options.time = 250;
        options.params.data = {{"moves", moves}, {"elapsedtime", ms}};
        scenes().showOverlay(GameStats::NAME, options);
        headless().advance(3500);
    }

    // The canvas is built on *fonts_, and members are destroyed in reverse order, so canvas_ stays
    // declared after fonts_ to go first.
    std::unique_ptr<engine::sdl::Fonts> fonts_;
    std::unique_ptr<engine::sdl::Canvas> canvas_;
};

// Visits the pack list, records a daily win, comes back to the list to draw it, then draws the
// level page of the first pack.
TEST_F(ScreenPicturesTest, PackListAndLevelPage) {
    // The first pack's unlock value is 4 and the others' 1. That is why the level page below can
    // expect a completed cell at index 0 and a locked one at index 6, the seventh level.
    start(json::array({record("r1", 4, 30000, 1), record("r2", 9, 90000, 2)}), unlockValues(4));
    // The lists draw no cover of their own: they stand on the white the game starts with.
    engine().setBackgroundColor({1, 1, 1});
    // The 25 levels of the first pack do not fit one page of the level list; the two dots expected
    // further down come from this number.
    game().navigator.packList = {packOf("Initial Pack", "r", 25), packOf("Beginner Pack", "b", 20),
                                 packOf("Medium Pack", "m", 20), packOf("Hard Pack", "h", 20),
                                 packOf("Expert Pack", "x", 60)};
    scenes().gotoScene(PackSelection::NAME);
    headless().advance(100);
    // Whether the generator is still at work after 100 ms depends on its progress, so this picture
    // is drawn when there is a chance and nothing is asserted about it.
    if (game().daily.state() == DailyChallenge::State::Working) {
        draw("packs-daily-preparing");
    }
    waitForDailyLevel();
    game().daily.recordWin(6, 70000, 2);
    // The win was recorded while the pack list was in view. Going to the level list and back
    // brings the list in again, so its daily row is drawn with that win.
    game().navigator.currentPack = game().navigator.packList[0];
    scenes().gotoScene(LevelSelection2::NAME);
    headless().advance(100);
    scenes().gotoScene(PackSelection::NAME);
    headless().advance(100);
    draw("packs");
    {
        // The daily row's picture, on the right of the first row.
        const auto picture = headless().findShownImage(PackSelection::DAILY_FILE);
        // The picture is dereferenced next, so its absence has to end the test here and not merely
        // be noted.
        ASSERT_NE(picture, nullptr);
        const auto box = picture->contentBounds();
        EXPECT_FALSE(near(at((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2 + 2), 255, 255, 255))
            << "the daily picture";
    }
    {
        // The expert row, last, is locked: its name in its own crimson, the lock where the others
        // have their arrow.
        auto screen = std::dynamic_pointer_cast<PackSelection>(scenes().scene(PackSelection::NAME));
        // rows() holds the packs alone, five for five; the daily row is reached through
        // dailyRow(). Index 4 is therefore the expert pack.
        ASSERT_EQ(screen->rows().size(), 5u);
        const auto& expert = screen->rows()[4];
        EXPECT_FALSE(expert.isOpen);
        const auto lock = headless().findShownImage(PackSelection::LOCKED_FILE);
        ASSERT_NE(lock, nullptr);
        const auto box = lock->contentBounds();
        EXPECT_FALSE(near(at((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2), 255, 255, 255))
            << "the lock";
        const auto name = headless().findShownText("Expert Pack");
        ASSERT_NE(name, nullptr);
        const auto nameBox = name->contentBounds();
        // Glyph edges blend with the white behind them and no single point is sure to hit a
        // stroke, so the whole name box is scanned and the pixels within 12 of the crimson are
        // counted.
        int crimson = 0;
        for (double x = nameBox.xMin; x < nameBox.xMax; x += 0.5) {
            for (double y = nameBox.yMin; y < nameBox.yMax; y += 0.5) {
                crimson += near(at(x, y), 0xb3, 0x12, 0x3c, 12) ? 1 : 0;
            }
        }
        EXPECT_GT(crimson, 20) << "the name in the expert colour";
    }
    // Points are measured from the top: y = 470 is 10 units above the lower edge, inside the bar,
    // while y = 360 lies between the last row and the bar.
    EXPECT_TRUE(near(at(20, 470), 0xEE, 0xEE, 0xEE)) << "the bottom bar";
    EXPECT_TRUE(near(at(20, 360), 255, 255, 255)) << "under the rows";

    game().navigator.currentPack = game().navigator.packList[0];
    scenes().gotoScene(LevelSelection2::NAME);
    headless().advance(100);
    draw("levels");
    auto screen = std::dynamic_pointer_cast<LevelSelection2>(scenes().scene(LevelSelection2::NAME));
    const auto& dots = screen->dots();
    ASSERT_EQ(dots.size(), 2u);
    // A dot's position is relative to its parent, so its own origin is converted to content units
    // before a pixel is read there.
    const auto first = dots[0]->localToContent({0, 0});
    const auto second = dots[1]->localToContent({0, 0});
    EXPECT_TRUE(near(at(first.x, first.y), 0, 0, 0, 40)) << "the page in view";
    EXPECT_TRUE(near(at(second.x, second.y), 0x80, 0x80, 0x80, 40)) << "the other page";
    // The open-and-completed cell is green; the locked one is not.
    const auto completed = screen->cells()[0].picture->contentBounds();
    // Read near the lower left corner of the cell. Channels are compared with each other and not
    // with a fixed shade: a green cell has green over red by more than 40, a grey one has the two
    // within 20.
    const Rgba green = at(completed.xMin + 8, completed.yMax - 14);
    EXPECT_GT(green.g, green.r + 40);
    const auto locked = screen->cells()[6].picture->contentBounds();
    const Rgba grey = at(locked.xMin + 8, locked.yMax - 14);
    EXPECT_LT(std::abs(grey.g - grey.r), 20);
}

// Texts measured with the window's own fonts, as the game lays them out on the desktop.
class RealTextPicturesTest : public ScreenPicturesTest {
  protected:
    // Layout is measured with the same Fonts class that draw() paints with, so the boxes from
    // contentBounds() match where the glyphs land.
    RealTextPicturesTest()
        : ScreenPicturesTest(
              std::make_shared<engine::sdl::Fonts>(VELTIS_ASSETS_DIR "/..", [](const std::string&) {})) {}
};

// Every row of the pack list in both languages, laid out from its measured texts: no text runs
// under another element of its row, and the daily row's marks show in their own colours.
TEST_F(RealTextPicturesTest, PackRowsInBothLanguagesKeepTheirElementsApart) {
    start(json::array({record("r1", 4, 30000, 1), record("r2", 9, 90000, 2)}), unlockValues(4));
    engine().setBackgroundColor({1, 1, 1});
    game().navigator.packList = {packOf("Initial Pack", "r", 25), packOf("Beginner Pack", "b", 20),
                                 packOf("Medium Pack", "m", 120), packOf("Hard Pack", "h", 100),
                                 packOf("Expert Pack", "x", 60)};
    scenes().gotoScene(PackSelection::NAME);
    headless().advance(100);
    waitForDailyLevel();
    // The widest the daily row gets: a day's mark with the shown move's hand.
    game().scoring.updateLevel(DailyLevel::levelId(game().daily.today()), 6, 70000, true);
    game().daily.recordWin(6, 70000, 1);
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        // The language is set before the texts are loaded, and the pack list is entered again only
        // after both, so its rows are laid out with the new words.
        headless().platform().setLanguage(language);
        game().texts.init();
        game().navigator.currentPack = game().navigator.packList[0];
        scenes().gotoScene(LevelSelection2::NAME);
        headless().advance(100);
        scenes().gotoScene(PackSelection::NAME);
        headless().advance(100);
        draw(std::string("packs-") + language);
        auto screen = std::dynamic_pointer_cast<PackSelection>(scenes().scene(PackSelection::NAME));
        ASSERT_NE(screen, nullptr);
        // The daily row is put first, so in a failure message row 0 is the daily one and row 1 the
        // first pack.
        std::vector<engine::GroupPtr> rows{screen->dailyRow().group};
        for (const auto& row : screen->rows()) {
            rows.push_back(row.group);
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::pair<std::string, engine::Bounds>> parts;
            // Only a row's visible direct children that are texts or images are compared; shapes
            // and nested groups are left out.
            for (std::size_t i = 0; i < rows[r]->numChildren(); ++i) {
                const auto& child = rows[r]->child(i);
                if (!child->isVisible) {
                    continue;
                }
                if (const auto text = std::dynamic_pointer_cast<engine::Text>(child)) {
                    parts.push_back({"\"" + text->text() + "\"", text->contentBounds()});
                } else if (const auto image = std::dynamic_pointer_cast<engine::Image>(child)) {
                    parts.push_back({image->file(), image->contentBounds()});
                }
            }
            // Starting b after a tests each pair once and never a part against itself.
            for (std::size_t a = 0; a < parts.size(); ++a) {
                for (std::size_t b = a + 1; b < parts.size(); ++b) {
                    const auto& p = parts[a].second;
                    const auto& q = parts[b].second;
                    // Lines stack with overlapping boxes by design: only parts on one line, where
                    // either's middle lies within the other's height, must keep apart.
                    const double pMid = (p.yMin + p.yMax) / 2, qMid = (q.yMin + q.yMax) / 2;
                    // For example, a name at y 100 to 120 and a line at 115 to 130 have their
                    // middles at 110 and 122.5, neither inside the other, so they count as
                    // stacked. A mark at 104 to 124 contains 110 and so shares the name's line.
                    const bool isOneLine =
                        (pMid > q.yMin && pMid < q.yMax) || (qMid > p.yMin && qMid < p.yMax);
                    // The comparisons are strict: parts that merely touch, such as x 10 to 50
                    // beside 50 to 60, do not meet.
                    const bool meets = isOneLine && p.xMin < q.xMax && q.xMin < p.xMax;
                    EXPECT_FALSE(meets)
                        << "row " << r << ": " << parts[a].first << " meets " << parts[b].first;
                }
                EXPECT_GE(parts[a].second.xMin, 0) << parts[a].first;
                EXPECT_LE(parts[a].second.xMax, W()) << parts[a].first;
            }
        }
        const auto& daily = screen->dailyRow();
        // Hidden children were skipped in the loop above, so that loop covers the two marks only
        // if both are visible here.
        ASSERT_TRUE(daily.solvedMark->isVisible);
        ASSERT_TRUE(daily.shownMark->isVisible);
        const auto name = daily.name->contentBounds();
        const auto mark = daily.solvedMark->contentBounds();
        EXPECT_LT(name.xMax, mark.xMin);
        // The outlined star's rim, not the name's purple, at the mark's left tip.
        const Rgba rim = at(mark.xMin + 2, (mark.yMin + mark.yMax) / 2 - 1.5);
        EXPECT_FALSE(near(rim, 0x7b, 0x2f, 0xbe, 30)) << "the name runs under the mark";
    }
}

// The daily win after a shown move, in both languages: its own words, the streak and the line
// that says why there is no full star, each inside the screen and clear of the moves and time.
TEST_F(RealTextPicturesTest, DailyWinAfterAShownMove) {
    start();
    auto& daily = game().daily;
    // The level must be finished before makeCurrent() gives it to the navigator, hence the wait
    // between the two.
    daily.prepare();
    waitForDailyLevel();
    daily.makeCurrent(game().navigator, game().scoring);
    enterPlay();
    // Recorded once, ahead of the loop, so both languages show the same streak of one day and the
    // singular wording checked below.
    daily.recordWin(6, 70000, 1);
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        headless().platform().setLanguage(language);
        game().texts.init();
        engine::OverlayOptions options;
        options.isModal = true;
        options.time = 250;
        // The options are filled here and not through openWin(), which has no "moveshown" entry;
        // the line about the shown move is expected because of it.
        options.params.data = {{"moves", 6}, {"elapsedtime", 70000}, {"moveshown", true}};
        scenes().showOverlay(GameStats::NAME, options);
        headless().advance(3500);
        draw(std::string("win-daily-") + language);
        auto screen = std::dynamic_pointer_cast<GameStats>(scenes().scene(GameStats::NAME));
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->streakLine(), nullptr);
        ASSERT_NE(screen->moveShownLine(), nullptr);
        // The line is looked up by the words the screen itself would build for 6 moves in the
        // language just loaded.
        const auto movesLine = headless().findShownText(GameStats::movesText(game().texts.dictionary, 6));
        const auto banner = headless().findShownImage(ImageBanner::FRAME_FILE);
        ASSERT_NE(movesLine, nullptr);
        ASSERT_NE(banner, nullptr);
        const auto cup = headless().findShownImage(GameStats::CUP_FILE);
        ASSERT_NE(cup, nullptr);
        // Since y grows downwards, "below" is the smallest yMin allowed and "above" the largest
        // yMax. With a height of 480 the streak line has from 62.4 to 102; the other line has the
        // gap between the moves line and the banner.
        struct Line {
            engine::TextPtr text;
            double below, above;  // the room it has
        };
        for (const Line& line :
             {Line{screen->streakLine(), 0.13 * H(), 0.25 * H() - 18},
              Line{screen->moveShownLine(), movesLine->contentBounds().yMax, banner->contentBounds().yMin}}) {
            const auto box = line.text->contentBounds();
            EXPECT_GE(box.yMin, line.below) << line.text->text();
            EXPECT_LE(box.yMax, line.above) << line.text->text();
            EXPECT_GE(box.xMin, 0) << line.text->text();
            EXPECT_LE(box.xMax, W()) << line.text->text();
            // Drawn: some pixel across the line's middle is dark on the white cover.
            bool isInk = false;
            // A tolerance of 60 lets faint edge pixels pass as white, so ink needs some channel
            // under 195. The scan stops at the first such pixel.
            for (double x = box.xMin; x < box.xMax && !isInk; x += 0.5) {
                isInk = !near(at(x, (box.yMin + box.yMax) / 2), 255, 255, 255, 60);
            }
            EXPECT_TRUE(isInk) << line.text->text();
        }
        EXPECT_NE(screen->streakLine()->text().find(language == std::string("en") ? "Streak: 1 day"
                                                                                  : "Série : 1 jour"),
                  std::string::npos);
        // The overlay is removed so that the next pass builds a new one with its own language, and
        // the lookups by name and text cannot find the old one.
        scenes().removeScene(GameStats::NAME);
        headless().advance(100);
    }
}

// The same point, (10, 200), is read before and after the toggle: white while the cover is up, the
// board's colour once it is hidden.
TEST_F(ScreenPicturesTest, WinScreenWithAndWithoutItsContent) {
    start();
    playLevel(packOf("Initial Pack", "r", 3), 1);
    enterPlay();
    // The board gets a colour unlike the white cover; otherwise the second reading could not tell
    // whether the cover had gone.
    playBoard()->fill = {0.2, 0.4, 0.8};
    openWin(3, 23456);
    draw("win");
    EXPECT_TRUE(near(at(10, 200), 255, 255, 255)) << "the white cover";
    const Rgba cup = at(W() / 2, 0.45 * H() + 50);  // its foot
    EXPECT_FALSE(near(cup, 255, 255, 255)) << "the cup";

    ASSERT_TRUE(headless().tap(*headless().findShownImage(GameStats::TOGGLE_FILE)));
    // Time for the cover to finish hiding, since a half-faded one would mix white into the board's
    // colour.
    headless().advance(700);
    draw("win-toggled");
    EXPECT_TRUE(near(at(10, 200), channel(0.2), channel(0.4), channel(0.8))) << "the board shows through";
}

TEST_F(ScreenPicturesTest, NoMoreMoves) {
    start();
    playLevel(packOf("Initial Pack", "r", 3), 1);
    enterPlay();
    engine::OverlayOptions options;
    options.time = 1000;
    scenes().showOverlay(GameOverLayer::NAME, options);
    headless().advance(3500);
    draw("gameover");
    EXPECT_TRUE(near(at(10, 10), 255, 255, 255));
    // At 320 by 480 this is the point (160, 224). The check asks for red well above green, not for
    // one exact shade.
    const Rgba icon = at(W() / 2, 0.55 * H() - 40);
    EXPECT_GT(icon.r, icon.g + 80) << "the red icon";
}

// The parameter is the symbols setting; each value gives its own test and, through the name passed
// to draw(), its own picture file.
class HintPicture : public ScreenPicturesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HintPicture, OverTheBoard) {
    const bool showsSymbols = GetParam();
    start();
    // Set before the overlay is opened, so the squares are built with the setting under test.
    game().config.gameConfig.isSymbolsOn = showsSymbols;
    // Rows and columns count from 1: row 4 is used below in a grid of four rows.
    auto tileAt = [](int r, int c, int k) { return json{{"row", r}, {"col", c}, {"colorIndex", k}}; };
    // Two tiles of colour 7 and two of colour 9, each colour with its pin. The first tile listed
    // has colour 7, which is what squares()[0] is compared with further down.
    const json data = {
        {"levelID", "r1"},
        {"gridRows", 4},
        {"gridColumns", 4},
        {"winConfiguration",
         json::array({tileAt(1, 1, 7), tileAt(1, 2, 7), tileAt(3, 3, 9), tileAt(4, 3, 9)})},
        {"pinConfiguration",
         json::array(
             {{{"gridRow", 1}, {"gridCol", 1}, {"orientation", DirectionUtils::LEFT}, {"colorIndex", 7}},
              {{"gridRow", 2},
               {"gridCol", 2},
               {"orientation", DirectionUtils::CENTER},
               {"colorIndex", 9}}})}};
    auto level = std::make_shared<GameLevel>(GameLevel::deserialize(data));
    playLevel(std::make_shared<GamePack>(GamePack::create("Initial Pack", "t", {level})), 1);
    enterPlay();
    engine::OverlayOptions options;
    options.effect = engine::SceneEffect::Fade;
    options.time = 250;
    // As the play scene opens it: with its "Show a move" button.
    options.params.actions["showMoveFunction"] = [] {};
    scenes().showOverlay(HintLayer::NAME, options);
    headless().advance(500);
    draw(showsSymbols ? "hint-symbols" : "hint");
    // The two readings sit either side of the bar's left edge: x = 90 is on the bar and x = 70 is
    // already on the cover.
    EXPECT_TRUE(near(at(W() / 2 - 70, HintLayer::SHOW_MOVE_Y * H()), 255, 255, 255)) << "the button's bar";
    EXPECT_TRUE(near(at(W() / 2 - 90, HintLayer::SHOW_MOVE_Y * H()), 13, 13, 13, 8)) << "the cover beside it";
    EXPECT_TRUE(near(at(5, 5), 13, 13, 13, 8)) << "the dark cover over the white board";
    auto hint = std::dynamic_pointer_cast<HintLayer>(scenes().scene(HintLayer::NAME));
    const auto& square = *hint->squares()[0].square;
    const Rgb seven = game().colors.RGBByIndex(7);
    EXPECT_TRUE(near(at(square.x + 10, square.y + 10), channel(seven.r), channel(seven.g), channel(seven.b)))
        << "the corner of the square shows its colour";
    // Passes when exactly one side is true. With symbols off the middle has the square's colour,
    // true against false; with them on the symbol hides it, false against true.
    EXPECT_NE(near(at(square.x, square.y), channel(seven.r), channel(seven.g), channel(seven.b)),
              showsSymbols)
        << "its middle shows the symbol only with the setting on";
}

// Names the two cases On and Off; without this function they would be numbered.
INSTANTIATE_TEST_SUITE_P(Symbols, HintPicture, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

TEST_F(RealTextPicturesTest, Statistics) {
    // A day number counted from the start of 1970; it is the same day as the one written in the
    // daily record's identifier below.
    const int today = 20454;
    json records = json::array();
    for (int i = 1; i <= 12; ++i) {
        // Every third level took 7 moves, the others 5, and times run from 29000 to 128000 ms. The
        // day offsets (5, 10, 15, 20, 2, 7 and so on up to 22) are all different and never 0, so
        // no pack level falls on today.
        records.push_back(solvedRecord("r" + std::to_string(i), i % 3 == 0 ? 7 : 5, 20000.0 + 9000 * i, i,
                                       today - (i * 5) % 23));
    }
    records.push_back(solvedRecord("daily-2026-01-01", 6, 42000, 1, today));
    // Written before start(), which builds the Game, so the saved daily results are in place when
    // it comes to read them.
    writeDocument(
        DailyChallenge::RESULTS_FILE,
        json{{"results", json::array({{{"day", today}, {"moves", 6}, {"elapsedtime", 42000}, {"stars", 3}}})},
             {"streak", 4},
             {"bestStreak", 9},
             {"lastSolvedDay", today}}
            .dump());
    start(records);
    // start() registers the selection and level-end scenes; the shell scenes are added here,
    // before going to the statistics page.
    registerShellScenes(game());
    game().navigator.packList = {packOf("Initial Pack", "r", 40), packOf("Beginner Pack", "b", 100),
                                 packOf("Medium Pack", "m", 120), packOf("Hard Pack", "h", 100),
                                 packOf("Expert Pack", "x", 60)};
    scenes().gotoScene(PlayerStatistics::NAME, {});
    headless().advance(100);
    draw("statistics");
    EXPECT_TRUE(near(at(5, 40), 255, 255, 255)) << "the white page";
    auto screen = std::dynamic_pointer_cast<PlayerStatistics>(scenes().scene(PlayerStatistics::NAME));
    // The bars run from the oldest day to today, so the last one is today's. Its colour is read 2
    // units above its own y, inside the bar.
    const auto& today_bar = *screen->bars().back();
    EXPECT_TRUE(near(at(today_bar.x, today_bar.y - 2), 0x7b, 0x2f, 0xbe, 12))
        << "today's bar in the daily purple";
    // Five packs' blocks, the daily level's and the total leave the chart above the bottom bar.
    const double barTop = screen->footer().bar->contentBounds().yMin;
    // The bottom bar's upper edge is the limit: no bar of the chart may reach below it, even with
    // all the blocks above taking their room.
    for (const auto& bar : screen->bars()) {
        EXPECT_LE(bar->contentBounds().yMax, barTop);
    }
    EXPECT_GT(today_bar.height, 20) << "today's bar still tall enough to read";
    EXPECT_TRUE(near(at(20, 470), 0xEE, 0xEE, 0xEE)) << "the bottom bar";
}

// The win screen wired to the game's dispatcher, with the desktop's game service drawing its
// unlock banners on the stage.
class WinWithUnlocksPicture : public ScreenPicturesTest {
  protected:
    // start() calls this after it has made the Game, so game() is valid here. The base version
    // would hand the screen the plain achievements_ instead of the dispatcher.
    WinScreenSettings winSettings() override { return winScreenSettings(game(), &game().achievements); }

    // Whether the box covers a text or picture of the win screen, or one of its controls.
    std::string coveredBy(const engine::Bounds& box) {
        // The result lists the text or file name of each covered object, so comparing it with an
        // empty string makes a failure say what was hit.
        std::string out;
        // A std::function and not a plain lambda, because it has to call itself for the children
        // of a group.
        std::function<void(const engine::DisplayObjectPtr&)> walk = [&](const engine::DisplayObjectPtr& o) {
            const auto kind = o->kind();
            if (kind == engine::ObjectKind::Group) {
                for (const auto& c : static_cast<const engine::Group&>(*o).children()) {
                    walk(c);
                }
                return;
            }
            // Objects that are not shown cannot be covered, so hidden controls of the win screen
            // do not count.
            if ((kind == engine::ObjectKind::Text || kind == engine::ObjectKind::Image) && o->isShown()) {
                const engine::Bounds b = o->contentBounds();
                if (b.xMin < box.xMax && box.xMin < b.xMax && b.yMin < box.yMax && box.yMin < b.yMax) {
                    const auto* text = dynamic_cast<const engine::Text*>(o.get());
                    out += (text ? text->text() : static_cast<const engine::Image&>(*o).file()) + "; ";
                }
            }
        };
        // The walk starts at the win scene's own view, so a banner drawn on the stage is not
        // compared with itself.
        walk(scenes().scene(GameStats::NAME)->view().shared_from_this());
        return out;
    }
};

TEST_F(WinWithUnlocksPicture, EachUnlockIsAnnouncedInTurnClearOfTheWinScreensTexts) {
    start();
    std::vector<std::string> ids;
    for (int i = 1; i <= 40; ++i) {
        ids.push_back("ACH-" + std::to_string(i));
    }
    engine::LocalGameServiceOptions options;
    options.directories = engine().files().directories();
    options.achievementsResource = "assets/data/achievements.json";
    options.achievementIds = ids;
    options.font = "HelveticaNeue-Light";
    // A second service, used directly by the test beside the headless backend's own. It has to be
    // attached to the engine before its banners can be drawn there.
    engine::LocalGameService local(options);
    local.attach(engine());
    local.login(false, {});
    local.deliver();
    writeDocument(AchievementDispatcher::ALL_ACHIEVEMENTS_FILE,
                  json::array({{{"identifier", ids[0]}, {"title", "First Steps"}},
                               {{"identifier", ids[1]}, {"title", "Spark"}},
                               {{"identifier", ids[2]}, {"title", "Glimmer"}}})
                      .dump());
    game().gameCenter.isLogged = true;
    headless().gameService().isKeptOnDevice = true;  // no network needed, as on the desktop
    game().achievements.unlockAchievementIndex = 3;
    playLevel(packOf("Initial Pack", "r", 3), 1);
    enterPlay();
    openWin(3, 23456);
    // The backend's service heard where the screen wants the popups; the desktop one takes it.
    const auto place = headless().gameService().popupCentreY();
    ASSERT_TRUE(place.has_value());
    local.placePopups(place);
    // Both unlocks are made before a single deliver(), so the second banner has to wait for the
    // first.
    local.unlockAchievement(ids[1], {});
    local.unlockAchievement(ids[2], {});
    local.deliver();
    for (const char* title : {"Spark", "Glimmer"}) {
        SCOPED_TRACE(title);
        headless().advanceFrames(1);
        ASSERT_TRUE(headless().findShownText(title));
        const auto banners = headless().findNamed("unlockBanner");
        // Exactly one banner at a time: with both unlocks already delivered, a second one here
        // would mean they overlap.
        ASSERT_EQ(banners.size(), 1u);
        const engine::Bounds box = banners[0]->contentBounds();
        EXPECT_EQ(coveredBy(box), "");
        EXPECT_GE(box.yMin, 0);
        EXPECT_LE(box.yMax, H());
        draw(std::string("win-unlock-") + title);
        // Lets the banner's full time pass, so the next turn of the loop finds the following title
        // and the last turn leaves none in view.
        headless().advance(engine::LocalGameService::UNLOCK_BANNER_MS);
    }
    // Replay closes the win screen, which must then give up the place it had asked for the popups.
    ASSERT_TRUE(headless().tap(*headless().findShownImage(GameStats::REPLAY_FILE)));
    headless().advance(500);
    EXPECT_FALSE(headless().gameService().popupCentreY().has_value()) << "other screens get the top back";
    // The service lives in this test body and ends before the fixture's engine, so it is taken off
    // the engine first.
    local.detach();
}

engine::DeviceInfo speaking(const char* language) {
    engine::DeviceInfo device;
    device.language = language;
    return device;
}

class ProgressScreenPictures : public ScreenPicturesTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // GetParam() is static in GoogleTest and may be called before the bases are built. The
    // language thus reaches the device while the harness is being made, so start() loads the right
    // texts without a later switch.
    ProgressScreenPictures() : ScreenPicturesTest(speaking(GetParam())) {}
};

TEST_P(ProgressScreenPictures, TheBackupScreenAndItsKeypad) {
    start();
    // start() does not register this scene, so the test does so before going to it.
    scenes().registerScene(ProgressScreen::NAME, [this] { return std::make_shared<ProgressScreen>(game()); });
    scenes().gotoScene(ProgressScreen::NAME);
    headless().advance(200);
    const std::string language = GetParam();
    auto& screen = dynamic_cast<ProgressScreen&>(*scenes().scene(ProgressScreen::NAME));
    // Offline: asking for a move code says why there is none, under the buttons.
    headless().tapAt(0.5 * W(), screen.buttons().at(1)->y);
    headless().advance(200);
    // Compared through the game's own texts, so the same line holds for both languages.
    EXPECT_EQ(screen.messageText()->text(), game().texts.getText("progress.nocode"));
    draw("progress-screen-" + language);
    ASSERT_EQ(screen.buttons().size(), 5u);
    const auto& button = screen.buttons()[3];
    const auto box = button->contentBounds();
    // Read 4 units in from the left edge, clear of the label in the middle.
    EXPECT_TRUE(near(at(box.xMin + 4, 0.5 * (box.yMin + box.yMax)), 0x1E, 0x4C, 0x6F)) << "the buttons' blue";
    EXPECT_TRUE(near(at(5, 0.16 * H()), 255, 255, 255)) << "white around the state line";

    headless().tapAt(0.5 * W(), screen.buttons()[2]->y);
    headless().advance(200);
    ASSERT_TRUE(screen.isEnteringCode());
    for (const char* k : {"3", "4", "6", "7", "a", "c"}) {
        headless().pressKey(k);
    }
    draw("progress-keypad-" + language);
    // buttons() gives the controls now in use: index 2 was the button that opened the keypad,
    // while index 0 is now one of the keypad's keys.
    const auto key = screen.buttons()[0]->contentBounds();
    EXPECT_TRUE(near(at(key.xMin + 2, key.yMin + 2), 0x1E, 0x4C, 0x6F)) << "a key of the keypad";
}

TEST_P(ProgressScreenPictures, TheQuestionBeforeDeletingOverTheScreen) {
    start();
    scenes().registerScene(ProgressScreen::NAME, [this] { return std::make_shared<ProgressScreen>(game()); });
    scenes().gotoScene(ProgressScreen::NAME);
    headless().advance(200);
    auto& screen = dynamic_cast<ProgressScreen&>(*scenes().scene(ProgressScreen::NAME));
    headless().tapAt(0.5 * W(), screen.buttons().at(3)->y);
    headless().advance(200);
    // The panel is not part of the screen's scene, so the question is found in the recorded
    // alerts; draw() then paints it over the picture.
    ASSERT_EQ(headless().alerts().openCount(), 1u);
    const auto& asked = headless().alerts().shown().back();
    EXPECT_EQ(asked.title, game().texts.getText("progress.askdelete"));
    draw("progress-confirm-" + std::string(GetParam()));
    EXPECT_TRUE(near(at(25, 0.5 * H()), 247, 247, 247)) << "the panel";
    EXPECT_TRUE(near(at(5, 5), 140, 140, 140, 10)) << "the screen dimmed around it";
    // The ring round Cancel, the right one of the two buttons, none round Delete: halfway down
    // the buttons' row (44 units under the line that tops it), at the inner edge of each cell.
    double line = 0.5 * H();
    // Walks down from the middle of the screen, one unit at a time, until the panel's grey is
    // broken by the line above the buttons. The limit H() ends the walk if no line is met.
    while (line < H() && near(at(25, line), 247, 247, 247)) {
        line += 1;
    }
    const double row = line + 22;
    // Places the reading in the middle of the ring's stroke: 3 units in from the cell's edge, plus
    // half the ring's width.
    const double edge = 3 + engine::FocusRing::RING_WIDTH / 2;
    const engine::Color ring = engine::FocusRing::RING_COLOR;
    const auto isRing = [&](double x) {
        return near(at(x, row), channel(ring.r), channel(ring.g), channel(ring.b), 20);
    };
    // Each button cell is 140 wide: with a width of 320, Delete takes x 20 to 160 and Cancel 160
    // to 300. Both of Cancel's edges are read, since its left one alone lies close to the border
    // with Delete.
    EXPECT_TRUE(isRing(0.5 * W() + edge)) << "Cancel's left edge";
    EXPECT_TRUE(isRing(0.5 * W() + 140 - edge)) << "Cancel's right edge";
    EXPECT_FALSE(isRing(0.5 * W() - 140 + edge)) << "Delete's left edge";
}

// Runs both tests above once per language; the language is also part of the picture names, so the
// files do not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Languages, ProgressScreenPictures, ::testing::Values("en", "fr"));

}  // namespace
}  // namespace veltis::game::testing
