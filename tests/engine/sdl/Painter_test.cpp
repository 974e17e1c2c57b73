// Frames of a headless engine drawn by the window's drawing code into a software surface,
// checked by probing a few pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/headless/Headless.h"
#include "engine/sdl/SdlCanvas.h"

namespace veltis::engine::sdl {
namespace {

// Both ways of drawing: straight into the software surface, and all through SDL's renderer.
class PainterTest : public ::testing::TestWithParam<bool> {
  protected:
    // Members initialise in declaration order, not in the order written here, so h must stay
    // declared before e, which is bound to the engine h owns. The empty lambda swallows whatever
    // the fonts report.
    PainterTest()
        : h({.resourceDir = VELTIS_TEST_DATA_DIR, .device = {}}),
          e(h.engine()),
          fonts(VELTIS_TEST_DATA_DIR, [](auto&) {}) {
        // Runs in the constructor body, which is early enough because no canvas exists until a
        // test calls draw().
        useDummyDrivers();
        e.setBackgroundColor({0.2, 0.2, 0.2});
    }

    // The current picture at 640 × 960 pixels: two pixels per content unit.
    Canvas& draw(int width = 640, int height = 960) {
        h.advanceFrames(1);
        // A new canvas has no earlier picture to compare with, so its first draw paints
        // everything. The tests below use the same property to make reference paints.
        canvas = std::make_unique<Canvas>(
            width, height, fonts, [](auto&) {}, GetParam());
        EXPECT_TRUE(canvas->isReady());
        canvas->draw(h.backend().lastPicture(), e.content());
        return *canvas;
    }

    Headless h;
    Engine& e;
    Fonts fonts;
    // Declared last so that it is destroyed first, while the fonts it was built with still exist.
    std::unique_ptr<Canvas> canvas;
};

// The fixture's grey background: 0.2 × 255 = 51 in each channel.
constexpr Rgba kBackground{51, 51, 51, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST_P(PainterTest, RectFillCoversItsBoxOnly) {
    // Position means the centre by default: 100 ± 20 units is 80..120, which is pixels 160..240
    // both ways. The probe at 162 sits just inside the corner, while 150 and 245 lie just outside.
    auto r = e.newRect(&e.stage(), 100, 100, 40, 40);
    r->fill = {1, 0, 0};
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(200, 200), kRed));
    EXPECT_TRUE(isNear(c.pixel(162, 162), kRed));
    EXPECT_TRUE(isNear(c.pixel(150, 200), kBackground));
    EXPECT_TRUE(isNear(c.pixel(200, 245), kBackground));
}

TEST_P(PainterTest, PictureIsTintedByItsFillColour) {
    // White left half takes the tint, black right half stays black.
    auto img = e.newImage(&e.stage(), "assets/pics/half.png", 80, 40);
    // The picture covers units 120..200 by 280..320, so pixels 240..400 by 560..640. Its white and
    // black halves meet at pixel 320, with one probe in each half and one at 230, left of the
    // picture.
    img->x = 160;
    img->y = 300;
    img->fill = {0, 0, 1};
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(260, 600), kBlue));
    EXPECT_TRUE(isNear(c.pixel(380, 600), kBlack));
    EXPECT_TRUE(isNear(c.pixel(230, 600), kBackground));
}

TEST_P(PainterTest, PictureAlphaBlendsWithWhatIsBeneath) {
    e.setBackgroundColor({1, 1, 1});
    auto img = e.newImage(&e.stage(), "assets/pics/half.png", 80, 40);
    img->x = 160;
    img->y = 300;
    img->alpha = 0.5;
    Canvas& c = draw();
    // White at half strength over white stays white, while black over white gives 255 × 0.5, about
    // 128. The second probe is the one that shows the alpha was applied.
    EXPECT_TRUE(isNear(c.pixel(260, 600), kWhite));
    EXPECT_TRUE(isNear(c.pixel(380, 600), Rgba{128, 128, 128, 255}));
}

TEST_P(PainterTest, RotatedRectTurnsAboutItsCentre) {
    auto r = e.newRect(&e.stage(), 160, 240, 40, 40);
    r->fill = {0, 1, 0};
    // Half the diagonal is 20 × √2, about 28.3 units, so the diamond reaches that far straight
    // down. Pixel 530 is 25 units below the centre and inside. Pixel (356, 516) is 18 units off
    // both ways, inside the upright square, but 18 + 18 = 36 is more than 28.3.
    r->rotation = 45;
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(320, 480), kGreen));
    // 25 units below the centre lies inside the diamond, though outside the upright square...
    EXPECT_TRUE(isNear(c.pixel(320, 530), kGreen));
    // ...and the upright square's corner lies outside the diamond.
    EXPECT_TRUE(isNear(c.pixel(356, 516), kBackground));
}

TEST_P(PainterTest, StrokeOutlinesTheRect) {
    auto r = e.newRect(&e.stage(), 80, 400, 40, 40);
    r->fill = {1, 1, 1};
    r->stroke = {0, 1, 0};
    // The box is pixels 120..200 by 760..840. Pixel column 120 is the first inside it and column
    // 200 the first beyond it, and both must be green, so the stroke has to lie on both sides of
    // the edge.
    r->strokeWidth = 4;
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(120, 800), kGreen));  // the left edge, content x = 60
    EXPECT_TRUE(isNear(c.pixel(160, 800), kWhite));
    EXPECT_TRUE(isNear(c.pixel(200, 760), kGreen));  // the right edge's top end
}

TEST_P(PainterTest, RotatedStrokeTurnsWithTheRect) {
    auto r = e.newRect(&e.stage(), 160, 240, 40, 40);
    r->fill = {1, 1, 1};
    r->stroke = {0, 1, 0};
    r->strokeWidth = 4;
    // A quarter turn maps the square onto itself, so the outline is expected exactly where an
    // upright one would be, at pixels 280..360 by 440..520. A stroke that turned about another
    // point would miss these probes.
    r->rotation = 90;
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(320, 440), kGreen));  // the top edge, content y = 220
    EXPECT_TRUE(isNear(c.pixel(280, 480), kGreen));
    EXPECT_TRUE(isNear(c.pixel(320, 480), kWhite));
}

TEST_P(PainterTest, ContentAreaIsCentredBetweenBarsOfItsBackgroundAndClipped) {
    // With the anchor at its top left the rect spans units -20..20, half of it left of the content
    // area. The scale is 960 / 480 = 2, the content is 640 pixels wide and starts at (800 - 640) /
    // 2 = 80. Uncut, the rect would reach from pixel 40 to 120.
    auto r = e.newRect(&e.stage(), -20, 0, 40, 10);
    r->anchorX = r->anchorY = 0;
    r->fill = {1, 0, 0};
    // Exactly as wide as the content, at pixels 80..720 by 460..500, so its ends must meet the
    // bars without running into them.
    auto band = e.newRect(&e.stage(), 160, 240, 320, 20);
    band->fill = {0, 0, 1};
    Canvas& c = draw(800, 960);  // 80 pixels of bar on each side
    EXPECT_TRUE(isNear(c.pixel(40, 480), kBackground)) << "the bars are the screen's own colour";
    EXPECT_TRUE(isNear(c.pixel(760, 20), kBackground));
    EXPECT_TRUE(isNear(c.pixel(400, 300), kBackground));
    EXPECT_TRUE(isNear(c.pixel(85, 5), kRed));
    EXPECT_TRUE(isNear(c.pixel(75, 5), kBackground));  // the part left of the content area is cut
    EXPECT_TRUE(isNear(c.pixel(85, 480), kBlue));
    EXPECT_TRUE(isNear(c.pixel(75, 480), kBackground));
    // A new background reaches the bars too, in the next paint.
    e.setBackgroundColor({1, 1, 1});
    // This paint goes to the same canvas, which already holds the old colour. A repaint limited to
    // the content area would leave the bars grey.
    h.advanceFrames(1);
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_TRUE(isNear(c.pixel(40, 480), kWhite));
    EXPECT_TRUE(isNear(c.pixel(790, 950), kWhite));
}

TEST_P(PainterTest, GroupClipShowsOnlyWhatLiesInsideItsBox) {
    auto board = e.newGroup(&e.stage());
    board->x = 100;
    board->y = 100;
    // The clip is given in the group's own coordinates. With the group at (100, 100) it covers
    // units 100..200 by 100..150, so pixels 200..400 by 200..300. The rect reaches beyond it on
    // every side, so each edge seen is the clip's, and the probes stand 2 pixels to either side of
    // it.
    board->clip = Bounds{0, 0, 100, 50, false};
    auto r = e.newRect(board.get(), 0, 0, 300, 300);
    r->fill = {1, 0, 0};
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(202, 202), kRed));
    EXPECT_TRUE(isNear(c.pixel(398, 298), kRed));
    EXPECT_TRUE(isNear(c.pixel(198, 202), kBackground)) << "left of the clip";
    EXPECT_TRUE(isNear(c.pixel(402, 250), kBackground)) << "right of the clip";
    EXPECT_TRUE(isNear(c.pixel(300, 302), kBackground)) << "below the clip";
}

// A shape that slides out of a clipped group changes nothing outside it: only the group's box is
// redrawn, and the picture is the one a full paint makes.
TEST_P(PainterTest, SlidingOutOfAClipRedrawsOnlyInsideIt) {
    auto still = e.newRect(&e.stage(), 40, 200, 30, 30);
    still->fill = {0, 0, 1};
    auto board = e.newGroup(&e.stage());
    // The group stays at the origin, so this is pixels 200..440 by 200..600. The tile starts flush
    // with the left edge at units 100..140 and leaves entirely in the first step, to 60..100. At x
    // = 40 it would cover the still square completely if it were not clipped.
    board->clip = Bounds{100, 100, 220, 300, false};
    auto tile = e.newRect(board.get(), 120, 200, 40, 40);
    tile->fill = {1, 0, 0};
    Canvas& c = draw();
    for (const double x : {80.0, 40.0, 0.0}) {
        tile->x = x;
        h.advanceFrames(1);
        const PixelBox changed = c.draw(h.backend().lastPicture(), e.content());
        Canvas full(
            640, 960, fonts, [](auto&) {}, GetParam());
        full.draw(h.backend().lastPicture(), e.content());
        // These rows include the whole height of the tile and the still square, pixels 360..440.
        // Every second pixel is enough to notice a stray edge.
        for (int y = 300; y < 600; y += 2) {
            for (int px = 0; px < 640; px += 2) {
                ASSERT_EQ(c.pixel(px, y), full.pixel(px, y)) << px << ", " << y;
            }
        }
        EXPECT_TRUE(isNear(c.pixel(80, 400), kBlue)) << "the still square shows, the tile never";
        // Only direct drawing is held to a small repaint. Once the tile is outside both before and
        // after a step the box may be empty, and its coordinates then mean nothing. The limit of
        // 198 allows 2 pixels of margin around the clip's edge at 200.
        if (GetParam() && changed.x1 > changed.x0) {
            EXPECT_GE(changed.x0, 198) << "nothing left of the clip is redrawn";
        }
    }
}

TEST_P(PainterTest, ScrollViewShowsOnlyItsWindow) {
    // The window is units 110..210 by 190..290, so pixels 220..420 by 380..580. The rect inside is
    // three times as large, so the probes at 500 and 600 would be red without the window's clip.
    auto view = e.newScrollView(&e.stage(), 160, 240, 100, 100);
    auto r = e.newRect(view.get(), 0, 0, 300, 300);
    r->anchorX = r->anchorY = 0;
    r->fill = {1, 0, 0};
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(300, 480), kRed));
    EXPECT_TRUE(isNear(c.pixel(500, 480), kBackground));
    EXPECT_TRUE(isNear(c.pixel(300, 600), kBackground));
}

TEST_P(PainterTest, LineIsDrawnInItsStrokeColour) {
    auto l = e.newLine(&e.stage(), 20, 450, 300, 450);
    l->stroke = {1, 1, 0};
    // Two units are four pixels, rows 898 to 902, so row 910 is clear of the line.
    l->strokeWidth = 2;
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(320, 900), Rgba{255, 255, 0, 255}));
    EXPECT_TRUE(isNear(c.pixel(320, 910), kBackground));
}

TEST_P(PainterTest, HighResolutionVariantIsTheOneDrawn) {
    // plain.png is red, plain@2x.png green; two pixels per unit choose "@2x".
    auto img = e.newImage(&e.stage(), "assets/pics/plain.png", 40, 40);
    img->x = 160;
    img->y = 240;
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(320, 480), kGreen));
}

TEST_P(PainterTest, TextIsDrawnInItsColourInsideItsBox) {
    e.setBackgroundColor({1, 1, 1});
    auto t = e.newText(&e.stage(), {.text = "MMMM", .x = 160, .y = 60, .font = "Plain", .fontSize = 30});
    t->fill = {1, 0, 0};
    Canvas& c = draw();
    // The headless engine lays texts out with approximate metrics; the picture shows them at
    // their real size, centred on the same point.
    const TextSize real = fonts.measure("Plain", 30, "MMMM", 0);
    // The canvas has two pixels per unit, so the scan divides pixel positions by 2 before
    // comparing them with this box in content units.
    const Bounds box{160 - real.width / 2, 60 - real.height / 2, 160 + real.width / 2, 60 + real.height / 2,
                     false};
    int inside = 0, outside = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 640; ++x) {
            const Rgba p = c.pixel(x, y);
            // Counts only nearly pure red. Softened glyph edges blend with the white background,
            // which raises green and blue, so they are left out and cannot blur the count at the
            // box's border.
            if (p.r > 200 && p.g < 60 && p.b < 60) {
                (box.contains({x / 2.0, y / 2.0}) ? inside : outside)++;
            }
        }
    }
    // Without a lower limit the test would also pass with no text drawn at all.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_P(PainterTest, RedrawOfWhatChangedMatchesAFullPaint) {
    auto still = e.newRect(&e.stage(), 60, 60, 50, 50);
    still->fill = {0, 0, 1};
    auto moving = e.newRect(&e.stage(), 100, 300, 40, 40);
    moving->fill = {1, 0, 0};
    moving->stroke = {1, 1, 1};
    moving->strokeWidth = 2;
    auto turning = e.newRect(&e.stage(), 240, 200, 30, 30);
    turning->fill = {0, 1, 0};
    turning->rotation = 10;
    auto img = e.newImage(&e.stage(), "assets/pics/half.png", 40, 40);
    img->x = 200;
    img->y = 400;
    auto moves =
        e.newText(&e.stage(), {.text = "Moves: 1", .x = 160, .y = 450, .font = "Plain", .fontSize = 16});
    Canvas& c = draw();

    // Each change has its own way to leave traces: the square uncovers its old place, the turned
    // one changes its extent, the picture changes only in colour and alpha, and the text grows
    // wider than before.
    moving->x += 30;
    turning->rotation = 55;
    img->alpha = 0.4;
    img->fill = {1, 0, 1};
    moves->setText("Moves: 1234567");
    h.advanceFrames(1);
    const PixelBox changed = c.draw(h.backend().lastPicture(), e.content());
    // The reference is a fresh canvas of the same size and mode given the same picture, so any
    // difference comes from the partial repaint.
    Canvas full(
        640, 960, fonts, [](auto&) {}, GetParam());
    full.draw(h.backend().lastPicture(), e.content());
    int differing = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 640; ++x) {
            differing += c.pixel(x, y) == full.pixel(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
    // The still square ends at pixel 170. The highest change is the turning square, whose top at
    // 55 degrees is about 20.9 units above its centre, near pixel 358, so a repaint starting above
    // 200 would have covered too much.
    if (GetParam()) {
        // The blue square at the top was left alone.
        EXPECT_GT(changed.y0, 200);
        EXPECT_TRUE(isNear(c.pixel(120, 120), kBlue));
    }
    // Nothing changed: nothing is redrawn.
    const PixelBox none = c.draw(h.backend().lastPicture(), e.content());
    // The same picture is drawn twice with no frame between, so the box returned must have no
    // width.
    if (GetParam()) {
        EXPECT_EQ(none.x1 - none.x0, 0);
    }
}

TEST_P(PainterTest, ChangesFarApartAreRedrawnApartAndMatchAFullPaint) {
    auto top = e.newRect(&e.stage(), 40, 40, 20, 20);
    top->fill = {1, 0, 0};
    auto middle = e.newRect(&e.stage(), 160, 240, 60, 60);
    middle->fill = {0, 0, 1};
    auto bottom = e.newImage(&e.stage(), "assets/pics/half.png", 40, 20);
    bottom->x = 280;
    bottom->y = 440;
    Canvas& c = draw();
    // The top square's old and new places together are pixels 60..120 by 60..100, and the picture
    // is at 520..600 by 860..900. One box around both would run straight over the middle square,
    // which is why two are expected.
    top->x = 50;
    bottom->alpha = 0.5;
    h.advanceFrames(1);
    c.draw(h.backend().lastPicture(), e.content());
    Canvas full(
        640, 960, fonts, [](auto&) {}, GetParam());
    full.draw(h.backend().lastPicture(), e.content());
    for (int y = 0; y < 960; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            ASSERT_EQ(c.pixel(x, y), full.pixel(x, y)) << x << ", " << y;
        }
    }
    if (GetParam()) {
        const auto boxes = c.repaintedBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        for (const PixelBox& b : boxes) {
            // The still square in the middle (pixels 260..380, 420..540) is left alone.
            EXPECT_FALSE(b.x0 < 380 && b.x1 > 260 && b.y0 < 540 && b.y1 > 420)
                << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        }
    }
}

// Objects that appear or go shift the commands after them; the rest of the picture stays.
TEST_P(PainterTest, ObjectsShownOrHiddenAreRedrawnAloneAndMatchAFullPaint) {
    // Each case starts from the same scene and changes it differently. In the first two, the top
    // square and the picture change far apart, giving two boxes. In the third a single box is
    // expected, large enough to reach the still square.
    struct Case {
        const char* name;
        bool isGoing;       // one object goes as another comes: as many commands as before
        bool isClipShown;   // a scroll view comes too: its clip reaches the commands after it
        std::size_t boxes;  // redrawn apart
    };
    for (const Case& k : {Case{"one comes", false, false, 2}, Case{"one comes, one goes", true, false, 2},
                          Case{"with a clip", false, true, 1}}) {
        SCOPED_TRACE(k.name);
        // The engine is shared by the cases, so the stage is emptied here, and draw() below
        // supplies a new canvas that remembers nothing of the previous case.
        e.stage().removeAll();
        auto still = e.newRect(&e.stage(), 160, 240, 60, 60);
        still->fill = {0, 0, 1};
        auto fading = e.newImage(&e.stage(), "assets/pics/half.png", 40, 20);
        fading->x = 280;
        fading->y = 440;
        // Created early but invisible, so that showing it later puts its command ahead of those
        // for the objects made after it.
        fading->alpha = 0;
        auto top = e.newRect(&e.stage(), 40, 40, 20, 20);
        top->fill = {1, 0, 0};
        auto view = e.newScrollView(&e.stage(), 60, 400, 40, 40);
        auto inside = e.newRect(view.get(), 0, 0, 100, 100);
        inside->fill = {0, 1, 0};
        view->isVisible = false;
        // Overlaps the scroll view and is drawn after it, so a clip that leaked into later
        // commands, or a wrong order, would show in the pixel comparison.
        auto late = e.newRect(&e.stage(), 50, 420, 60, 60);
        late->fill = {1, 1, 0};
        Canvas& c = draw();
        fading->alpha = 0.5;
        if (k.isGoing) {
            top->isVisible = false;
        } else {
            top->x = 50;
        }
        view->isVisible = k.isClipShown;
        h.advanceFrames(1);
        c.draw(h.backend().lastPicture(), e.content());
        Canvas full(
            640, 960, fonts, [](auto&) {}, GetParam());
        full.draw(h.backend().lastPicture(), e.content());
        for (int y = 0; y < 960; y += 2) {
            for (int x = 0; x < 640; x += 2) {
                ASSERT_EQ(c.pixel(x, y), full.pixel(x, y)) << x << ", " << y;
            }
        }
        if (GetParam()) {
            const auto boxes = c.repaintedBoxes();
            ASSERT_EQ(boxes.size(), k.boxes);
            // Both sides are negated, so this says that a box overlaps the still square exactly
            // when the clip was shown.
            for (const PixelBox& b : boxes) {
                // The still square (pixels 260..380, 420..540) is left alone unless a clip came.
                EXPECT_EQ(!(b.x0 < 380 && b.x1 > 260 && b.y0 < 540 && b.y1 > 420), !k.isClipShown)
                    << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
            }
        }
    }
}

// A lit board at rest: a gem on each of many tiles fades in and out. Every frame redraws each
// gem apart from the others, and its pixels are those of a full paint.
TEST_P(PainterTest, PulsingGemsAreRedrawnEachApartAndMatchAFullPaint) {
    constexpr int kRows = 8, kColumns = 6;
    std::vector<RectPtr> gems;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const double x = 40 + 48 * column, y = 60 + 48 * row;
            auto tile = e.newRect(&e.stage(), x, y, 44, 44);
            // Every tile gets a different colour, red rising with the row to 0.8 and green falling
            // with the column to 0.3, so a gem blended over the wrong tile would change its
            // pixels.
            tile->fill = {0.1 + 0.1 * row, 0.8 - 0.1 * column, 0.5};
            auto gem = e.newRect(&e.stage(), x, y, 22, 22);
            gem->fill = {1, 0.9, 0.2};
            gems.push_back(gem);
        }
    }
    Canvas& c = draw();
    for (std::size_t i = 0; i < gems.size(); ++i) {
        TransitionParams p;
        p.time = 1000;
        // With six columns, i has the same parity as the column, so columns alternate between the
        // two targets and neighbouring gems fade at different rates. The transition must outlast
        // the four frames below, since each of them expects every gem to have changed.
        p.alpha = i % 2 == 0 ? 0.3 : 0.6;
        e.to(gems[i], p);
    }
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        h.advanceFrames(1);
        c.draw(h.backend().lastPicture(), e.content());
        Canvas full(
            640, 960, fonts, [](auto&) {}, GetParam());
        full.draw(h.backend().lastPicture(), e.content());
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(c.pixel(x, y), full.pixel(x, y)) << x << ", " << y;
            }
        }
        if (GetParam()) {
            const auto boxes = c.repaintedBoxes();
            // One box for each of the 8 × 6 = 48 gems: none may be merged with a neighbour, and
            // none may be left out.
            ASSERT_EQ(boxes.size(), gems.size());
            for (const PixelBox& b : boxes) {
                // A gem is 44 pixels wide, its neighbour's 96 pixels on.
                EXPECT_LE(b.x1 - b.x0, 48);
                // The gem's 44 pixels plus up to 2 on each side, well short of the 52 pixel gap to
                // the next gem.
                EXPECT_LE(b.y1 - b.y0, 48);
            }
        }
    }
}

// Texts and pictures shown where nothing is redrawn stay ready for the next paint that covers
// them, as long as they are shown.
TEST_P(PainterTest, WhatStaysShownStaysReadyWhileOtherPartsAreRedrawn) {
    auto img = e.newImage(&e.stage(), "assets/pics/half.png", 80, 40);
    img->x = 160;
    img->y = 300;
    auto label =
        e.newText(&e.stage(), {.text = "Moves: 1", .x = 160, .y = 450, .font = "Plain", .fontSize = 16});
    auto r = e.newRect(&e.stage(), 10, 10, 10, 10);
    Canvas& c = draw();
    ASSERT_EQ(c.cachedPictureCount(), 2u);  // the picture and its copy at the size drawn
    ASSERT_EQ(c.cachedTextCount(), 1u);
    for (int i = 0; i < 200; ++i) {
        // Alternates between 10 and 11 so that there is something to repaint far from the picture
        // and the text, which are shown throughout but not painted again.
        r->x = 10 + i % 2;
        h.advanceFrames(1);
        c.draw(h.backend().lastPicture(), e.content());
    }
    // The copy stays; the picture itself is not needed while the copy is there.
    EXPECT_EQ(c.cachedPictureCount(), 1u);
    EXPECT_EQ(c.cachedTextCount(), 1u);
    label->isVisible = false;
    // The label is hidden now, so these paints are what lets its cached text run out.
    for (int i = 0; i < 100; ++i) {
        r->x = 10 + i % 2;
        h.advanceFrames(1);
        c.draw(h.backend().lastPicture(), e.content());
    }
    EXPECT_EQ(c.cachedTextCount(), 0u);
}

TEST_P(PainterTest, APictureNoLongerShownIsDroppedAndReadAgainWhenItReturns) {
    auto img = e.newImage(&e.stage(), "assets/pics/half.png", 80, 40);
    img->x = 160;
    img->y = 300;
    auto r = e.newRect(&e.stage(), 10, 10, 10, 10);
    Canvas& c = draw();
    EXPECT_EQ(c.cachedPictureCount(), 2u);  // the picture and its copy at the size drawn
    // Hiding is enough; the object itself still exists. Both cached entries must be gone after the
    // paints below.
    img->isVisible = false;
    for (int i = 0; i < 100; ++i) {
        r->x = 10 + i % 2;  // something to repaint
        h.advanceFrames(1);
        c.draw(h.backend().lastPicture(), e.content());
    }
    EXPECT_EQ(c.cachedPictureCount(), 0u);
    img->isVisible = true;
    h.advanceFrames(1);
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_EQ(c.cachedPictureCount(), 2u);
    // The black half can only come from the file's pixels, so this shows that the picture was
    // really read again.
    EXPECT_TRUE(isNear(c.pixel(380, 600), kBlack));
}

// A launch picture fills the window: once it is gone its pixels are not kept for later.
TEST_P(PainterTest, ALargePictureIsDroppedAtTheFirstPaintWithoutIt) {
    e.setBackgroundColor({0, 1, 0});
    h.advanceFrames(1);
    std::string error;
    // Makes the launch picture from an empty green screen, at the window's full size, in the
    // caches directory from which newImage reads it below.
    ASSERT_TRUE(savePicturePng(h.backend().lastPicture(), e.content(), 640, 960, VELTIS_TEST_DATA_DIR,
                               h.cachesDir() / "launch.png", &error))
        << error;
    // Back to grey, so that green in the corner can only be the launch picture and grey only its
    // absence.
    e.setBackgroundColor({0.2, 0.2, 0.2});
    auto launch = e.newImage(&e.stage(), "launch.png", 320, 480, BaseDir::Caches);
    launch->x = 160;
    launch->y = 240;
    auto small = e.newImage(&e.stage(), "assets/pics/half.png", 80, 40);
    small->x = 160;
    small->y = 300;
    Canvas& c = draw();
    EXPECT_TRUE(isNear(c.pixel(20, 20), kGreen));
    // Taken as a baseline rather than a fixed number, because what matters is that the large
    // picture accounts for exactly one entry and the small one's entries stay.
    const std::size_t withBoth = c.cachedPictureCount();
    launch->removeSelf();
    h.advanceFrames(1);
    // A single paint must be enough here, unlike the run of paints given to the small pictures
    // above.
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_EQ(c.cachedPictureCount(), withBoth - 1);
    EXPECT_TRUE(isNear(c.pixel(20, 20), kBackground));
    // Hidden, not gone: still shown by nothing, so it goes as well.
    launch = e.newImage(&e.stage(), "launch.png", 320, 480, BaseDir::Caches);
    launch->x = 160;
    launch->y = 240;
    h.advanceFrames(1);
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_EQ(c.cachedPictureCount(), withBoth);
    launch->isVisible = false;
    h.advanceFrames(1);
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_EQ(c.cachedPictureCount(), withBoth - 1);
}

// Runs every TEST_P twice. The flag is what GetParam() passes to the canvas: true is named Direct,
// and only then do the tests check which boxes were repainted.
INSTANTIATE_TEST_SUITE_P(DirectAndRenderer, PainterTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Direct" : "Renderer"; });

TEST(PicturePng, HeadlessScreenIsSavedAsPng) {
    useDummyDrivers();
    Headless h({.resourceDir = VELTIS_TEST_DATA_DIR, .device = {}});
    auto r = h.engine().newRect(&h.engine().stage(), 160, 240, 100, 100);
    h.advanceFrames(1);
    const auto file = h.cachesDir() / "screen.png";
    std::string error;
    ASSERT_TRUE(savePicturePng(h.backend().lastPicture(), h.engine().content(), 320, 480,
                               VELTIS_TEST_DATA_DIR, file, &error))
        << error;
    std::ifstream in(file, std::ios::binary);
    // Filled with zeros first, so a file shorter than the 8 byte PNG signature fails the
    // comparison.
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    // The directory does not exist, so saving must fail, and the message must name the path.
    EXPECT_FALSE(savePicturePng(h.backend().lastPicture(), h.engine().content(), 320, 480,
                                VELTIS_TEST_DATA_DIR, h.cachesDir() / "missing" / "screen.png", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(PicturePng, FramesSavedAsAStripStandSideBySide) {
    useDummyDrivers();
    Headless h({.resourceDir = VELTIS_TEST_DATA_DIR, .device = {}});
    Engine& e = h.engine();
    Fonts fonts(VELTIS_TEST_DATA_DIR, [](auto&) {});
    std::vector<std::unique_ptr<Canvas>> frames;
    for (const Color colour : {Color{1, 0, 0}, Color{0, 0, 1}}) {
        e.setBackgroundColor(colour);
        h.advanceFrames(1);
        // At 160 × 240 each frame has half a pixel per unit. The canvases must live until the
        // strip is saved, since only plain pointers to them are passed on.
        frames.push_back(std::make_unique<Canvas>(160, 240, fonts, [](auto&) {}));
        frames.back()->draw(h.backend().lastPicture(), e.content());
    }
    const auto file = h.cachesDir() / "strip.png";
    std::string error;
    ASSERT_TRUE(Canvas::saveStripPng({frames[0].get(), frames[1].get()}, file, &error)) << error;
    // A null frame is refused. The path is the one just written, and the strip saved there is
    // still needed below.
    EXPECT_FALSE(Canvas::saveStripPng({frames[0].get(), nullptr}, file, &error));
    // Shown at its own size, one unit a pixel: 160 + 2 + 160 wide.
    e.setBackgroundColor({0, 0, 0});
    // At one pixel per unit the first frame takes columns 0..159, the grey gap 160 and 161, and
    // the second frame starts at 162. The last two columns fall outside the 320 unit content area.
    auto shown = e.newImage(&e.stage(), "strip.png", 322, 240, BaseDir::Caches);
    shown->anchorX = shown->anchorY = 0;
    h.advanceFrames(1);
    Canvas c(320, 480, fonts, [](auto&) {});
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_TRUE(isNear(c.pixel(80, 120), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(isNear(c.pixel(160, 120), Rgba{128, 128, 128, 255}));
    EXPECT_TRUE(isNear(c.pixel(240, 120), Rgba{0, 0, 255, 255}));
}

TEST(PicturePng, ASavedScreenReadsBackAsTheSamePicture) {
    useDummyDrivers();
    Headless h({.resourceDir = VELTIS_TEST_DATA_DIR, .device = {}});
    Engine& e = h.engine();
    e.setBackgroundColor({0, 0, 1});
    auto r = e.newRect(&e.stage(), 0, 0, 160, 480);
    r->anchorX = 0;
    r->anchorY = 0;
    r->fill = {1, 0, 0};
    h.advanceFrames(1);
    const auto file = h.cachesDir() / "saved.png";
    std::string error;
    ASSERT_TRUE(
        savePicturePng(h.backend().lastPicture(), e.content(), 640, 960, VELTIS_TEST_DATA_DIR, file, &error))
        << error;
    // With the rect gone and the background black, red and blue can only come from the saved file.
    r->removeSelf();
    e.setBackgroundColor({0, 0, 0});
    auto shown = e.newImage(&e.stage(), "saved.png", 320, 480, BaseDir::Caches);
    shown->x = 160;
    shown->y = 240;
    h.advanceFrames(1);
    Fonts fonts(VELTIS_TEST_DATA_DIR, [](auto&) {});
    Canvas c(320, 480, fonts, [](auto&) {});
    c.draw(h.backend().lastPicture(), e.content());
    EXPECT_TRUE(isNear(c.pixel(50, 240), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(isNear(c.pixel(270, 240), Rgba{0, 0, 255, 255}));
    // A full-screen picture keeps only its copy at the size it is shown.
    EXPECT_EQ(c.cachedPictureCount(), 1u);
    // A second canvas at 1.5 pixels per unit needs a copy of another size. Pixel (75, 360) is the
    // same point, unit (50, 240), as the first probe above.
    Canvas larger(480, 720, fonts, [](auto&) {});
    larger.draw(h.backend().lastPicture(), e.content());
    EXPECT_TRUE(isNear(larger.pixel(75, 360), Rgba{255, 0, 0, 255}));
}

TEST(PicturePng, AFileThatIsNoPngIsLoggedWithTheReason) {
    useDummyDrivers();
    Headless h({.resourceDir = VELTIS_TEST_DATA_DIR, .device = {}});
    // A sound file that exists but holds no picture, so the failure comes from its contents and
    // not from a missing path.
    auto img = h.engine().newImage(&h.engine().stage(), "assets/tap.wav", 80, 40);
    h.advanceFrames(1);
    std::vector<std::string> logs;
    Fonts fonts(VELTIS_TEST_DATA_DIR, [](auto&) {});
    // The lambda keeps a reference to logs, which is declared before the canvas and so outlives
    // it.
    Canvas c(640, 960, fonts, [&](const std::string& line) { logs.push_back(line); });
    c.draw(h.backend().lastPicture(), h.engine().content());
    const auto line = std::find_if(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("assets/tap.wav did not load: ") != std::string::npos;
    });
    ASSERT_NE(line, logs.end());
    // The searched text is 14 characters long, so at least one more character must follow it.
    EXPECT_GT(line->size(), line->find("did not load: ") + 14) << "the reason is given";
}

}  // namespace
}  // namespace veltis::engine::sdl
