/*
 * Draws the icons of the menus and controls as cairo code and adds them to the list of pictures.
 * The drawing functions share one 48-unit square with its middle at (24, 24), whatever size an
 * icon is shown at; icon() wraps such a function so that useIconGrid runs before it. Nothing is
 * drawn while the list is built: addIcons only stores closures, and they run when a picture is
 * rendered. Shapes shared by several icons, such as the speaker, the badge and the check mark, are
 * small helpers that the icon functions call first or stroke afterwards.
 */
#include "assetgen/Icons.h"

#include <cmath>

namespace veltis::assetgen {

namespace {
using namespace style;

// The size is used twice: as the display size of the picture and, inside the closure, to set up
// the grid.
Picture icon(const char* path, int size, std::function<void(cairo_t*)> draw) {
    Picture p;
    p.path = path;
    p.width = size;
    p.height = size;
    // The closure owns copies of the size and the drawing function, because it runs long after
    // this call has returned.
    p.draw = [size, draw = std::move(draw)](cairo_t* cr) {
        useIconGrid(cr, size);
        draw(cr);
    };
    return p;
}

// Walks round the eight teeth and joins their points into one closed outline, then adds the hole
// as a second subpath. A tooth takes 45 degrees: its root points lie 22.5 degrees either side of
// its middle, its flat top spans about 10 degrees either side.
void gear(cairo_t* cr) {
    const int teeth = 8;
    const double outer = 21, root = 15.5, hole = 6.5;
    cairo_new_sub_path(cr);
    bool first = true;
    for (int i = 0; i < teeth; ++i) {
        double a = i * 2 * M_PI / teeth;
        double half = M_PI / teeth;
        // Each tooth: root, rise, flat top, fall.
        double pts[4][2] = {
            {a - half, root}, {a - half * 0.45, outer}, {a + half * 0.45, outer}, {a + half, root}};
        for (auto& [ang, r] : pts) {
            double x = 24 + r * std::cos(ang), y = 24 + r * std::sin(ang);
            // Only the very first point moves the pen; a move for each tooth would split the
            // outline into eight pieces. The last point of a tooth falls on the first point of the
            // next.
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 24, 24, hole, 0, -2 * M_PI);
    cairo_close_path(cr);
    // With the even-odd rule the hole stays empty, since it is enclosed by two outlines.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, ink());
    // The path is kept for the stroke, which rounds the corners and adds 0.75 units on each side
    // of the edge: the teeth reach 21.75 and the hole shrinks to 5.75.
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void speaker(cairo_t* cr) {
    cairo_move_to(cr, 6, 18);
    cairo_line_to(cr, 14, 18);
    cairo_line_to(cr, 24, 9);
    cairo_line_to(cr, 24, 39);
    cairo_line_to(cr, 14, 30);
    cairo_line_to(cr, 6, 30);
    cairo_close_path(cr);
    fillWith(cr, ink(), true);
    strokeWith(cr, kThin, ink());
}

// Two arcs of 90 degrees open to the right of the speaker. The new subpath before each arc keeps
// cairo from joining it to an earlier point with a line.
void soundOn(cairo_t* cr) {
    speaker(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 25, 24, 8, -M_PI / 4, M_PI / 4);
    strokeWith(cr, kStroke, ink());
    cairo_new_sub_path(cr);
    cairo_arc(cr, 25, 24, 16, -M_PI / 4, M_PI / 4);
    strokeWith(cr, kStroke, ink());
}

void soundOff(cairo_t* cr) {
    speaker(cr);
    line(cr, 31, 18, 42, 30);
    line(cr, 42, 18, 31, 30);
    strokeWith(cr, kStroke, ink());
}

void credits(cairo_t* cr) {
    // A page of lines under a small star: who made what.
    roundedRect(cr, 9, 5, 30, 38, kRadius);
    strokeWith(cr, kStroke, ink());
    starPath(cr, 24, 16.5, 6.5, 2.8);
    fillWith(cr, ink());
    line(cr, 16, 27, 32, 27);
    line(cr, 16, 34, 28, 34);
    strokeWith(cr, kThin, ink());
}

// Three tiles and a plus sign in place of the fourth. The tiles span 4 to 21 and 27 to 44, which
// leaves 4 units free on each side.
void moreGames(cairo_t* cr) {
    const double s = 17, gap = 6, x0 = 4, y0 = 4;
    roundedRect(cr, x0, y0, s, s, kRadius - 1);
    roundedRect(cr, x0 + s + gap, y0, s, s, kRadius - 1);
    roundedRect(cr, x0, y0 + s + gap, s, s, kRadius - 1);
    fillWith(cr, ink());
    // The middle of the empty fourth place, 4 + 17 + 6 + 8.5 = 35.5. One value serves for both x
    // and y only because x0 equals y0.
    double c = x0 + s + gap + s / 2;
    line(cr, c, c - 7, c, c + 7);
    line(cr, c - 7, c, c + 7, c);
    strokeWith(cr, kStroke, ink());
}

void levelMenu(cairo_t* cr) {
    // Three tiles and two gaps take 33 + 9 = 42 units, so x0 is 3 and the grid is centred. The
    // rows use x0 as their top margin too.
    const double s = 11, gap = 4.5, x0 = (48 - 3 * s - 2 * gap) / 2;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            roundedRect(cr, x0 + c * (s + gap), x0 + r * (s + gap), s, s, 2.5);
    fillWith(cr, ink());
}

void arrowRight(cairo_t* cr, Rgb colour) {
    arrowPath(cr, 9, 24, 38, 24, 13);
    strokeWith(cr, kStroke, colour);
}

// The mirror image of arrowRight about x = 24: 48 - 9 = 39 and 48 - 38 = 10. Change both together.
void arrowLeft(cairo_t* cr, Rgb colour) {
    arrowPath(cr, 39, 24, 10, 24, 13);
    strokeWith(cr, kStroke, colour);
}

void refresh(cairo_t* cr) {
    const double r = 14;
    // Angles grow clockwise because y points down, and -M_PI / 2 is the top. The arc runs from
    // about 20 degrees past the top to 43 degrees short of it, leaving a gap of 63 degrees for the
    // head.
    const double start = -M_PI / 2 + 0.35, end = -M_PI / 2 + 2 * M_PI - 0.75;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, r, start, end);
    strokeWith(cr, kStroke, ink());
    // A filled head at the end of the arc, pointing along it.
    double ex = 24 + r * std::cos(end), ey = 24 + r * std::sin(end);
    double tx = -std::sin(end), ty = std::cos(end);  // direction of travel
    double nx = std::cos(end), ny = std::sin(end);   // outward
    const double len = 10, half = 7;
    // The tip lies 6 units ahead of the arc's end and the base 4 units behind it, 7 units to
    // either side, so the head covers the end of the line.
    cairo_move_to(cr, ex + tx * len * 0.6, ey + ty * len * 0.6);
    cairo_line_to(cr, ex - tx * len * 0.4 + nx * half, ey - ty * len * 0.4 + ny * half);
    cairo_line_to(cr, ex - tx * len * 0.4 - nx * half, ey - ty * len * 0.4 - ny * half);
    cairo_close_path(cr);
    fillWith(cr, ink(), true);
    strokeWith(cr, 2, ink());
}

void bulb(cairo_t* cr) {
    // Glass, then the screw base; a lit bulb because the hint is always available.
    cairo_new_sub_path(cr);
    // The arc covers 259 degrees over the top and leaves the bottom open; the lines to (30, 34)
    // and (18, 34) narrow the glass down to the base.
    cairo_arc(cr, 24, 19, 13, M_PI * 0.78, M_PI * 2.22);
    cairo_line_to(cr, 30, 34);
    cairo_line_to(cr, 18, 34);
    cairo_close_path(cr);
    fillWith(cr, gold(), true);
    strokeWith(cr, kThin, ink());
    line(cr, 18.5, 39, 29.5, 39);
    line(cr, 20.5, 44, 27.5, 44);
    strokeWith(cr, kThin, ink());
    line(cr, 19, 18, 22, 14);
    strokeWith(cr, kThin, paper());
}

void backSlide(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, 22, 0, 2 * M_PI);
    fillWith(cr, paper());
    arrowPath(cr, 35, 24, 13, 24, 10);
    strokeWith(cr, kStroke, ink());
}

void backHint(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, 21.5, 0, 2 * M_PI);
    strokeWith(cr, kThin, paper());
    arrowPath(cr, 35, 24, 13, 24, 10);
    strokeWith(cr, kStroke, paper());
}

void roundBadge(cairo_t* cr, Rgb fill) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, 23, 0, 2 * M_PI);
    fillWith(cr, fill);
}

// The three bars differ in height but all end at y = 37 (23 + 14, 15 + 22, 27 + 10), where the
// base line is drawn.
void leaderboard(cairo_t* cr) {
    roundBadge(cr, blueDark());
    // Podium: second, first, third.
    roundedRect(cr, 10, 23, 9, 14, 2);
    roundedRect(cr, 19.5, 15, 9, 22, 2);
    roundedRect(cr, 29, 27, 9, 10, 2);
    fillWith(cr, paper());
    line(cr, 9, 37, 39, 37);
    strokeWith(cr, kThin, paper());
}

void achievements(cairo_t* cr) {
    roundBadge(cr, orangeDark());
    starPath(cr, 24, 25.5, 15, 6.5);
    fillWith(cr, paper(), true);
    strokeWith(cr, 2, paper());
}

// Only adds the path; the caller strokes it, so each check icon picks its own width and colour.
void checkMark(cairo_t* cr) {
    cairo_move_to(cr, 13.5, 25);
    cairo_line_to(cr, 21, 32.5);
    cairo_line_to(cr, 35, 16.5);
}

void checkCompleted(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, 23, 0, 2 * M_PI);
    fillWith(cr, greenLight());
    checkMark(cr);
    strokeWith(cr, 7, paper());
}

void checkNotCompleted(cairo_t* cr) {
    cairo_new_sub_path(cr);
    // The radius is 21 rather than the 23 of the filled disc, because half of the stroke's width
    // falls outside the circle.
    cairo_arc(cr, 24, 24, 21, 0, 2 * M_PI);
    strokeWith(cr, kStroke, inkSoft());
    checkMark(cr);
    strokeWith(cr, kStroke, inkSoft());
}

void starCompleted(cairo_t* cr) {
    starPath(cr, 24, 25.5, 21, 9.5);
    fillWith(cr, gold(), true);
    strokeWith(cr, kThin, orangeDark());
}

void starSolved(cairo_t* cr) {
    // Same star, outlined only: solved, but not within the reference.
    starPath(cr, 24, 25.5, 19.5, 8.8);
    fillWith(cr, paper(), true);
    strokeWith(cr, kStroke, orangeDark());
}
void daily(cairo_t* cr) {
    // A calendar leaf with its two rings and the day marked by a star.
    roundedRect(cr, 6, 9, 36, 33, kRadius);
    fillWith(cr, paper(), true);
    strokeWith(cr, kStroke, ink());
    // The band is drawn over the leaf and its outline, so it has to come after them. It ends at y
    // = 18, and the star sits in the space below.
    cairo_rectangle(cr, 6, 9, 36, 9);
    fillWith(cr, ink());
    line(cr, 16, 5, 16, 13);
    line(cr, 32, 5, 32, 13);
    strokeWith(cr, kStroke, ink());
    starPath(cr, 24, 30.5, 8.5, 3.8);
    fillWith(cr, gold(), true);
    strokeWith(cr, 1.5, orangeDark());
}

void statistics(cairo_t* cr) {
    // Three bars on a base line: a small chart.
    line(cr, 6, 42, 42, 42);
    strokeWith(cr, kThin, ink());
    roundedRect(cr, 9, 26, 8, 13, 1.5);
    roundedRect(cr, 20, 12, 8, 27, 1.5);
    roundedRect(cr, 31, 19, 8, 20, 1.5);
    fillWith(cr, ink());
}
}  // namespace

// Appends to whatever the list already holds. A size is in display units: 24 gives files of 24, 48
// and 96 pixels at scales 1, 2 and 4.
void addIcons(std::vector<Picture>& out) {
    out.push_back(icon("icons/icon-settings.png", 24, gear));
    out.push_back(icon("icons/veltis-icon-sound-on.png", 24, soundOn));
    out.push_back(icon("icons/veltis-icon-sound-off.png", 24, soundOff));
    out.push_back(icon("icons/veltis-icon-credits.png", 24, credits));
    out.push_back(icon("icons/veltis-icon-moregames.png", 24, moreGames));
    out.push_back(icon("icons/veltis-icon-statistics.png", 24, statistics));
    out.push_back(icon("icons/veltis-icon-daily.png", 37, daily));
    out.push_back(icon("icons/veltis-icon-google-leaderboard.png", 49, leaderboard));
    out.push_back(icon("icons/veltis-icon-google-achievement.png", 49, achievements));
    out.push_back(icon("icons/veltis-icon-menu-level.png", 37, levelMenu));
    out.push_back(icon("icons/veltis-icon-refresh.png", 37, refresh));
    // The arrows take a colour as well, so a lambda fits them to the one-argument form that icon()
    // expects.
    out.push_back(icon("icons/veltis-icon-next.png", 37, [](cairo_t* cr) { arrowRight(cr, ink()); }));
    out.push_back(icon("icons/veltis-icon-back.png", 37, [](cairo_t* cr) { arrowLeft(cr, ink()); }));
    out.push_back(icon("icons/veltis-icon-hints-unlock.png", 37, bulb));
    out.push_back(icon("icons/button-back-slide.png", 33, backSlide));
    // out.back() is the picture just added, so this line must stay directly below its push_back.
    // The arrow's disc is paper-coloured and would not show on the default white.
    out.back().backdrop = barGrey();
    out.push_back(icon("icons/veltis-icon-back-hint.png", 37, backHint));
    out.back().backdrop = hex("#0d0d0d");
    out.push_back(icon("icons/veltis-icon-star-completed-game.png", 37, starCompleted));
    out.push_back(icon("icons/veltis-icon-star-not-completed-game.png", 37, starSolved));
    out.push_back(icon("icons/veltis-icon-check-completed.png", 18, checkCompleted));
    out.push_back(icon("icons/veltis-icon-check-not-completed.png", 18, checkNotCompleted));
}

}  // namespace veltis::assetgen
