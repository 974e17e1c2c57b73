/*
 * Draws the larger pictures with cairo, each by a function that works in fixed units from the
 * origin of its own box. addArtwork pairs these functions with a path and a size and appends them
 * to the caller's list; nothing is drawn until a stored callback is run. The launch pictures share
 * one function that takes the size as arguments and reuses drawTitle and drawPin. Later shapes
 * cover earlier ones, so the order of the fills is part of each picture.
 */
#include "assetgen/Artwork.h"

#include <cmath>

#include "assetgen/BoardPictures.h"
#include "assetgen/Lettering.h"

namespace veltis::assetgen {

using namespace style;

namespace {

// Stores the callback without running it. Tint and backdrop stay as a new Picture has them. The
// size given must match the box that draw fills.
Picture sized(const char* path, int w, int h, std::function<void(cairo_t*)> draw) {
    Picture p;
    p.path = path;
    p.width = w;
    p.height = h;
    p.draw = std::move(draw);
    return p;
}

// A flat face on a darker lip, the look of everything that can be pressed.
void liftedFace(cairo_t* cr, double x, double y, double w, double h, double lip, double r, Rgb face,
                Rgb edge) {
    // Both rectangles are h - lip high and the edge sits lip lower, so together they fill exactly
    // h: with h 70 and lip 8, the face spans 0 to 62 and the edge 8 to 70.
    roundedRect(cr, x, y + lip, w, h - lip, r);
    fillWith(cr, edge);
    roundedRect(cr, x, y, w, h - lip, r);
    fillWith(cr, face);
}

// face colours the tile's top; gem colours the copy drawn 3 units lower, which shows as its lip.
struct LetterTile {
    char letter;
    Rgb face;
    Rgb gem;
};

void startButton(cairo_t* cr) {
    liftedFace(cr, 0, 0, 62, 70, 8, 12, greenLight(), greenDark());
    cairo_move_to(cr, 24, 16);
    cairo_line_to(cr, 44, 31);
    cairo_line_to(cr, 24, 46);
    cairo_close_path(cr);
    // The path is kept so that the stroke can run round the same triangle, rounding its corners
    // and widening it by 2 units on each side.
    fillWith(cr, paper(), true);
    strokeWith(cr, 4, paper());
}

void cup(cairo_t* cr) {
    const double cx = 66.5;
    // Handles behind the bowl.
    for (int side : {-1, 1}) {
        cairo_new_sub_path(cr);
        // Angles grow clockwise because y points down: the left handle runs from bottom to top
        // through its left side, the right one from top to bottom through its right side.
        cairo_arc(cr, cx + side * 40, 36, 13, side < 0 ? M_PI * 0.5 : -M_PI * 0.5,
                  side < 0 ? M_PI * 1.5 : M_PI * 0.5);
        strokeWith(cr, 7, orangeDark());
    }
    // Bowl: lit left half, shaded right half.
    cairo_move_to(cr, cx - 42, 14);
    cairo_line_to(cr, cx + 42, 14);
    cairo_curve_to(cr, cx + 42, 52, cx + 24, 74, cx, 76);
    cairo_curve_to(cr, cx - 24, 74, cx - 42, 52, cx - 42, 14);
    cairo_close_path(cr);
    // The bowl's path is kept because the clip below uses it. The clip confines the shading
    // rectangle to the bowl, and the save and restore around it free the later shapes from it.
    fillWith(cr, gold(), true);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, cx + 10, 0, 60, 90);
    fillWith(cr, orangeLight());
    cairo_restore(cr);
    roundedRect(cr, cx - 46, 8, 92, 10, 4);
    fillWith(cr, orangeDark());
    // Stem and base.
    cairo_rectangle(cr, cx - 7, 75, 14, 16);
    fillWith(cr, orangeDark());
    roundedRect(cr, cx - 24, 89, 48, 12, 4);
    fillWith(cr, gold());
    roundedRect(cr, cx - 34, 100, 68, 14, 5);
    fillWith(cr, orangeDark());
    starPath(cr, cx, 42, 15, 6.5);
    fillWith(cr, paper());
    // Confetti in the pack colours.
    const struct {
        // x and y give the top left corner before turning, s the side and a the turn in radians.
        double x, y, s, a;
        Rgb c;
    } bits[] = {{8, 8, 7, 0.3, greenLight()}, {120, 4, 6, -0.4, blueLight()},
                {4, 68, 6, 0.6, blueDark()},  {124, 64, 7, 0.2, redLight()},
                {18, 104, 5, -0.3, purple()}, {112, 108, 5, 0.5, greenDark()}};
    for (const auto& b : bits) {
        cairo_save(cr);
        // Moving the origin to the square's centre makes it turn in place: the first bit, at 8, 8
        // with side 7, turns about 11.5, 11.5.
        cairo_translate(cr, b.x + b.s / 2, b.y + b.s / 2);
        cairo_rotate(cr, b.a);
        cairo_rectangle(cr, -b.s / 2, -b.s / 2, b.s, b.s);
        fillWith(cr, b.c);
        cairo_restore(cr);
    }
}

void loose(cairo_t* cr) {
    // A red tile with no moves left in it, looking tired.
    liftedFace(cr, 22, 6, 80, 92, 10, kRadiusLarge, redLight(), redDark());
    cairo_arc(cr, 48, 40, 5, 0, 2 * M_PI);
    fillWith(cr, paper());
    cairo_arc(cr, 76, 40, 5, 0, 2 * M_PI);
    fillWith(cr, paper());
    cairo_new_sub_path(cr);
    // The arc passes over the top of its circle, so the mouth curves downwards at both ends.
    cairo_arc(cr, 62, 74, 14, -M_PI * 0.85, -M_PI * 0.15);
    strokeWith(cr, 5, paper());
}

void medal(cairo_t* cr) {
    // Ribbon, then the disc: an achievement just earned.
    cairo_move_to(cr, 12, 2);
    cairo_line_to(cr, 22, 2);
    cairo_line_to(cr, 28, 22);
    cairo_line_to(cr, 18, 24);
    cairo_close_path(cr);
    fillWith(cr, blueDark());
    // The second strip mirrors the first about x = 24.5, the middle of the 49-unit box, so each
    // pair of x values adds up to 49.
    cairo_move_to(cr, 37, 2);
    cairo_line_to(cr, 27, 2);
    cairo_line_to(cr, 21, 22);
    cairo_line_to(cr, 31, 24);
    cairo_close_path(cr);
    fillWith(cr, blueLight());
    cairo_arc(cr, 24.5, 31, 16, 0, 2 * M_PI);
    fillWith(cr, orangeDark());
    cairo_arc(cr, 24.5, 31, 12.5, 0, 2 * M_PI);
    fillWith(cr, gold());
    starPath(cr, 24.5, 32, 8.5, 3.7);
    fillWith(cr, paper());
}

void maskBorder(cairo_t* cr) {
    // The banner picture (151 x 51) covers the middle; this shows as a soft frame around it.
    roundedRect(cr, 0, 0, 160, 60, kRadiusLarge);
    fillWith(cr, hex("#d1d1d1"));
    // Inset by 1.5 at the top and sides but 3.5 at the bottom, so the outer grey shows thicker
    // below.
    roundedRect(cr, 1.5, 1.5, 157, 55, kRadiusLarge - 1.5);
    fillWith(cr, lineGrey());
}

void quillet(cairo_t* cr) {
    // The sibling game's banner: its name beside a quill over a few tiles.
    cairo_rectangle(cr, 0, 0, 151, 51);
    fillWith(cr, navy());
    const Rgb tiles[] = {greenLight(), blueLight(), gold()};
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 10 + i * 11, 30, 10, 10);
        fillWith(cr, tiles[i]);
    }
    cairo_move_to(cr, 14, 26);
    cairo_curve_to(cr, 18, 12, 30, 6, 42, 6);
    cairo_curve_to(cr, 38, 16, 28, 24, 14, 26);
    cairo_close_path(cr);
    fillWith(cr, paper());
    line(cr, 14, 26, 34, 12);
    strokeWith(cr, 1.4, navy());
    wordPath(cr, "QUILLET", 96, 25.5, 17, 5);
    strokeWith(cr, 3.6, paper());
}

// Places everything from the middle of w and from fractions of h or its foot, so one layout serves
// every launch size.
void splash(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, paper());
    cairo_save(cr);
    // Centres the title, a 174 x 62 box enlarged 1.5 times, on w / 2 and 28% of h. The move comes
    // before the scaling, so half the box has to be multiplied by 1.5 here.
    cairo_translate(cr, w / 2 - 87 * 1.5, h * 0.28 - 31 * 1.5);
    cairo_scale(cr, 1.5, 1.5);
    drawTitle(cr);
    cairo_restore(cr);
    // A small board with one lit green chain between two pins.
    const double t = 50, gap = 4, bx = w / 2 - (3 * t + 2 * gap) / 2, by = h * 0.5;
    const Rgb faces[3][3] = {{greenLight(), blueLight(), orangeDark()},
                             {greenLight(), greenLight(), greenLight()},
                             {purple(), redLight(), greenLight()}};
    // Must follow the green cells of faces: down from the top left, across the middle row, then
    // down to the bottom right.
    const bool lit[3][3] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double x = bx + c * (t + gap), y = by + r * (t + gap);
            cairo_rectangle(cr, x, y, t, t);
            fillWith(cr, faces[r][c]);
            if (lit[r][c]) {
                cairo_rectangle(cr, x + t / 4, y + t / 4, t / 2, t / 2);
                fillWith(cr, greenDark());
            }
        }
    // Takes the pin's centre. drawPin paints in white and grey, so the pin goes into a group first
    // and the mask then lays dark green through its alpha; the grey shading is lost. The popped
    // pattern belongs to this code and has to be destroyed.
    auto pin = [&](double cx, double cy) {
        cairo_save(cr);
        cairo_translate(cr, cx - 8, cy - 8);
        cairo_push_group(cr);
        drawPin(cr, 16, true);
        cairo_pattern_t* p = cairo_pop_group(cr);
        setColor(cr, greenDark());
        cairo_mask(cr, p);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    };
    // The pins stand 10 units outside the board, level with the chain's two ends; with a radius of
    // 8 they clear the tiles by 2.
    pin(bx - 10, by + t / 2);
    pin(bx + 2 * (t + gap) + t + 10, by + 2 * (t + gap) + t / 2);
    // The four pack colours along the foot.
    const Rgb packs[] = {hex("#000000"), greenDark(), blueDark(), orangeDark()};
    // Four squares of 14 at steps of 18 span 3 * 18 + 14 = 68, hence the start 34 left of the
    // middle.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, w / 2 - 34 + i * 18, h - 46, 14, 14);
        fillWith(cr, packs[i]);
    }
}

}  // namespace

void drawTitle(cairo_t* cr) {
    // Six letter tiles in the palette, alternately raised and lowered like a row mid-move.
    const LetterTile tiles[] = {{'V', hex("#000000"), hex("#4d4d4d")}, {'E', greenLight(), greenDark()},
                                {'L', blueLight(), blueDark()},        {'T', orangeDark(), hex("#c25b00")},
                                {'I', redLight(), redDark()},          {'S', purple(), purpleDark()}};
    // The gap is what six tiles leave of the 174 width, shared by five spaces: (174 - 159) / 5 =
    // 3.
    const double t = 26.5, gap = (174 - 6 * t) / 5;
    for (int i = 0; i < 6; ++i) {
        double x = i * (t + gap);
        // Lowered tiles end at 25 + 3 + 26.5 = 54.5, inside the 62-unit height.
        double y = (i % 2 == 0) ? 10 : 25;
        roundedRect(cr, x, y + 3, t, t, 4);
        fillWith(cr, tiles[i].gem);
        roundedRect(cr, x, y, t, t, 4);
        fillWith(cr, tiles[i].face);
        double h = 14;
        // Letters differ in width, so each is measured at its drawn height before being centred on
        // its tile.
        double lw = letterWidth(tiles[i].letter, h);
        letterPath(cr, tiles[i].letter, x + (t - lw) / 2, y + (t - h) / 2, h);
        strokeWith(cr, 3.2, paper());
    }
}

// Appends to out and leaves earlier entries alone. Each launch picture states its size twice, for
// the image and for splash, and the two must agree.
void addArtwork(std::vector<Picture>& out) {
    out.push_back(sized("icons/veltis-icon-title.png", 174, 62, drawTitle));
    out.push_back(sized("icons/icon-start.png", 62, 70, startButton));
    out.push_back(sized("icons/veltis-icon-cup-winner.png", 133, 124, cup));
    out.push_back(sized("icons/veltis-icon-loose.png", 124, 112, loose));
    out.push_back(sized("icons/icon-achievement-googleservices.png", 49, 49, medal));
    out.push_back(sized("ui/menus/mask-border.png", 160, 60, maskBorder));
    out.push_back(sized("ui/menus/quillet.png", 151, 51, quillet));
    // Phones: 320 x 568; a 2:3 content area (the desktop window) 320 x 480, shown without scaling;
    // everything else is shown on a 4:3 area, 360 x 480.
    out.push_back(sized("splash/splashi5.png", 320, 568, [](cairo_t* cr) { splash(cr, 320, 568); }));
    out.push_back(sized("splash/splashi4.png", 320, 480, [](cairo_t* cr) { splash(cr, 320, 480); }));
    out.push_back(sized("splash/splashipadr.png", 360, 480, [](cairo_t* cr) { splash(cr, 360, 480); }));
}

}  // namespace veltis::assetgen
