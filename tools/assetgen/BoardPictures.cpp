#include "assetgen/BoardPictures.h"

#include <cmath>
#include <string>

namespace veltis::assetgen {

using namespace style;

void drawPin(cairo_t* cr, double size, bool lit) {
    // A grey rim keeps the pin visible when it stands on a tile of its own colour: tinted, the
    // rim is a darker shade of the pin.
    const double c = size / 2;
    const Rgb rim = hex("#8c8c8c");
    if (lit) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0.26 * size, c, c, 0.5 * size);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, c, c, 0.5 * size, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_arc(cr, c, c, 0.31 * size, 0, 2 * M_PI);
        fillWith(cr, rim);
        // Shaded like a bead, bright in the middle, so it still reads as a dot on its own gem.
        cairo_pattern_t* bead = cairo_pattern_create_radial(c, c, 0.04 * size, c, c, 0.26 * size);
        cairo_pattern_add_color_stop_rgb(bead, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(bead, 0.45, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(bead, 1, 0.78, 0.78, 0.78);
        cairo_set_source(cr, bead);
        cairo_arc(cr, c, c, 0.26 * size, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(bead);
        return;
    }
    cairo_arc(cr, c, c, 0.3 * size, 0, 2 * M_PI);
    fillWith(cr, paper(), true, 0.2);
    cairo_set_line_width(cr, 0.19 * size);
    setColor(cr, rim);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 0.11 * size);
    setColor(cr, paper());
    cairo_stroke(cr);
}

void drawPinHalo(cairo_t* cr, double size, bool outlined) {
    // A white band just outside the pin's ring, so the pin stands apart from any tile under it;
    // the outlined one adds a thin dark edge round it for pins of light colours, which a white
    // band alone would not part from a light tile.
    const double c = size / 2;
    const double inner = 0.36 * size, outer = 0.5 * size;
    cairo_new_sub_path(cr);
    cairo_arc(cr, c, c, outer, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, c, c, inner, 2 * M_PI, 0);
    fillWith(cr, paper());
    if (outlined) {
        const double edge = 0.045 * size;
        cairo_set_line_width(cr, edge);
        setColor(cr, hex("#262626"));
        cairo_arc(cr, c, c, outer - edge / 2, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
}

void drawSymbol(cairo_t* cr, double size, const std::string& shape) {
    // Filled white shapes on a size x size square, one for each colour of the board; the game
    // tints them with a shade of the colour they stand on.
    const double c = size / 2, r = 0.46 * size;
    if (shape == "circle") {
        cairo_arc(cr, c, c, 0.42 * size, 0, 2 * M_PI);
    } else if (shape == "square") {
        cairo_rectangle(cr, c - 0.38 * size, c - 0.38 * size, 0.76 * size, 0.76 * size);
    } else if (shape == "triangle") {
        cairo_move_to(cr, c, c - r);
        cairo_line_to(cr, c + r, c + 0.4 * size);
        cairo_line_to(cr, c - r, c + 0.4 * size);
        cairo_close_path(cr);
    } else if (shape == "diamond") {
        cairo_move_to(cr, c, c - r);
        cairo_line_to(cr, c + 0.36 * size, c);
        cairo_line_to(cr, c, c + r);
        cairo_line_to(cr, c - 0.36 * size, c);
        cairo_close_path(cr);
    } else if (shape == "star") {
        starPath(cr, c, c + 0.04 * size, r + 0.02 * size, 0.2 * size);
    } else if (shape == "cross") {
        const double arm = 0.14 * size;
        cairo_translate(cr, c, c);
        cairo_rotate(cr, M_PI / 4);
        cairo_rectangle(cr, -r, -arm, 2 * r, 2 * arm);
        cairo_rectangle(cr, -arm, -r, 2 * arm, 2 * r);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else if (shape == "hexagon") {
        for (int k = 0; k < 6; ++k) {
            const double a = M_PI / 6 + k * M_PI / 3;
            const double x = c + 0.44 * size * std::cos(a), y = c + 0.44 * size * std::sin(a);
            k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    } else {  // ring: the filler's, hollow so it reads apart from the circle, thin so the board stays quiet
        cairo_new_sub_path(cr);
        cairo_arc(cr, c, c, 0.32 * size, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, c, c, 0.17 * size, 2 * M_PI, 0);
    }
    fillWith(cr, paper());
}

const std::vector<std::string>& symbolShapes() {
    static const std::vector<std::string> shapes = {"circle", "square", "triangle", "diamond",
                                                    "star",   "cross",  "hexagon",  "ring"};
    return shapes;
}

namespace {

Picture sized(std::string path, int w, int h, std::function<void(cairo_t*)> draw) {
    Picture p;
    p.path = std::move(path);
    p.width = w;
    p.height = h;
    p.draw = std::move(draw);
    return p;
}

// A board tile as the game draws it: a plain square, and when lit its gem, half its size.
void tile(cairo_t* cr, double w, double h, Rgb face, std::optional<Rgb> gem) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, face);
    if (gem) {
        cairo_rectangle(cr, w / 4, h / 4, w / 2, h / 2);
        fillWith(cr, *gem);
    }
}

// A pin of the tutorial in a fixed colour: the white artwork multiplied by that colour.
void colouredPin(cairo_t* cr, double size, bool lit, Rgb colour) {
    cairo_push_group(cr);
    drawPin(cr, size, lit);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    setColor(cr, colour);
    cairo_mask(cr, shape);
    cairo_pattern_destroy(shape);
}

void straightArrow(cairo_t* cr, double length, double thickness) {
    // Along +x in a length x thickness box: a thick shaft and a filled head.
    const double mid = thickness / 2;
    const double headLength = thickness * 0.75;
    line(cr, thickness * 0.25, mid, length - headLength, mid);
    strokeWith(cr, thickness * 0.3, paper());
    cairo_move_to(cr, length - 2, mid);
    cairo_line_to(cr, length - headLength - 2, 2.5);
    cairo_line_to(cr, length - headLength - 2, thickness - 2.5);
    cairo_close_path(cr);
    fillWith(cr, paper(), true);
    strokeWith(cr, 3, paper());
}

Picture arrow(const char* name, int w, int h, double angle) {
    // Drawn pointing right in its own frame, then turned into place.
    return sized(std::string("tutorial/") + name, w, h, [w, h, angle](cairo_t* cr) {
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_rotate(cr, angle);
        bool upright = std::fabs(std::sin(angle)) > 0.9;
        double length = upright ? h : w, thickness = upright ? w : h;
        cairo_translate(cr, -length / 2, -thickness / 2);
        straightArrow(cr, length, thickness);
    });
}

Picture diagonal(const char* name, double angle) {
    return sized(std::string("tutorial/") + name, 45, 45, [angle](cairo_t* cr) {
        cairo_translate(cr, 22.5, 22.5);
        cairo_rotate(cr, angle);
        const double length = 56, thickness = 24;
        cairo_translate(cr, -length / 2, -thickness / 2);
        straightArrow(cr, length, thickness);
    });
}

Picture turnArrow(const char* name, bool right) {
    return sized(std::string("tutorial/") + name, 67, 46, [right](cairo_t* cr) {
        if (!right) {
            cairo_translate(cr, 67, 0);
            cairo_scale(cr, -1, 1);
        }
        // A bow from lower left over to lower right, head pointing down.
        cairo_move_to(cr, 9, 36);
        cairo_curve_to(cr, 12, 6, 48, 2, 53, 26);
        strokeWith(cr, 7, paper());
        cairo_move_to(cr, 54, 43);
        cairo_line_to(cr, 42, 24);
        cairo_line_to(cr, 64, 22);
        cairo_close_path(cr);
        fillWith(cr, paper(), true);
        strokeWith(cr, 3, paper());
    });
}

void levelCell(cairo_t* cr, int state) {
    // 0 locked, 1 open, 2 completed. Open cells stand on a lip like buttons; locked ones lie flat.
    const double s = 58, r = kRadiusLarge, lip = 4;
    if (state == 0) {
        roundedRect(cr, 2, 2, s - 4, s - 4, r);
        fillWith(cr, barGrey());
        // A padlock in the lower right corner, clear of the level number.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 44, 40, 4.2, M_PI, 2 * M_PI);
        strokeWith(cr, 2.2, inkSoft());
        roundedRect(cr, 37.5, 40, 13, 10, 2);
        fillWith(cr, inkSoft());
        return;
    }
    Rgb face = state == 2 ? greenLight() : paper();
    Rgb edge = state == 2 ? greenDark() : hex("#c9c9c9");
    roundedRect(cr, 2, 2 + lip, s - 4, s - 4 - lip, r);
    fillWith(cr, edge);
    roundedRect(cr, 2, 2, s - 4, s - 4 - lip, r);
    fillWith(cr, face, true);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, edge);
    cairo_stroke(cr);
    if (state == 2) {
        // A small tick in the lower right corner, as on the win screen.
        cairo_move_to(cr, 39, 42);
        cairo_line_to(cr, 42.5, 45.5);
        cairo_line_to(cr, 49, 38);
        strokeWith(cr, 3, paper());
    }
}

void hand(cairo_t* cr) {
    // Pointing up and a little to the left; the fingertip rests on (13, 13), where the guidance
    // places the tile's centre.
    cairo_translate(cr, 13, 13);
    cairo_rotate(cr, -0.38);
    auto shapes = [&] {
        roundedRect(cr, -5.5, -1, 11, 30, 5.5);    // index finger
        roundedRect(cr, 4, 12, 9, 20, 4.5);        // middle
        roundedRect(cr, 12, 15, 8.5, 18, 4.25);    // ring
        roundedRect(cr, 19.5, 19, 7.5, 15, 3.75);  // little finger
        roundedRect(cr, -5.5, 20, 32.5, 27, 9);    // palm
        // Thumb, wound the same way as the rectangles so the overlap stays filled.
        cairo_move_to(cr, 8, 47);
        cairo_line_to(cr, -2, 47);
        cairo_curve_to(cr, -10, 45, -17, 36, -17, 30);
        cairo_curve_to(cr, -17, 24, -9, 26, -4, 32);
        cairo_line_to(cr, 2, 30);
        cairo_close_path(cr);
    };
    shapes();
    strokeWith(cr, 5, ink());
    shapes();
    fillWith(cr, paper());
    // Knuckle creases.
    line(cr, 4.5, 26, 4.5, 30);
    line(cr, 12.5, 28, 12.5, 32);
    line(cr, 20, 30, 20, 33);
    strokeWith(cr, 1.6, inkSoft());
}

}  // namespace

void addBoardPictures(std::vector<Picture>& out) {
    const struct {
        const char* size;
        int units;
    } pinSizes[] = {{"small", 16}, {"medium", 32}, {"large", 64}};
    for (bool lit : {false, true}) {
        for (const auto& ps : pinSizes) {
            std::string path = std::string("tiles/pins/pin-") + (lit ? "on-" : "off-") + ps.size + ".png";
            int units = ps.units;
            out.push_back(sized(path, units, units, [units, lit](cairo_t* cr) { drawPin(cr, units, lit); }));
            out.back().tint = lit ? hex("#339100") : hex("#59c61d");
        }
    }

    for (const auto& ps : pinSizes) {
        for (bool outlined : {false, true}) {
            std::string path =
                std::string("tiles/pins/pin-halo-") + (outlined ? "dark-" : "") + ps.size + ".png";
            int units = ps.units;
            out.push_back(sized(path, units, units,
                                [units, outlined](cairo_t* cr) { drawPinHalo(cr, units, outlined); }));
            out.back().backdrop = outlined ? hex("#fdd001") : hex("#59c61d");
        }
    }
    for (const std::string& shape : symbolShapes()) {
        out.push_back(sized("tiles/symbols/symbol-" + shape + ".png", 16, 16,
                            [shape](cairo_t* cr) { drawSymbol(cr, 16, shape); }));
        out.back().tint = hex("#1e5a07");
        out.back().backdrop = hex("#59c61d");
    }

    out.push_back(sized("icons/veltis-icon-level.png", 58, 58, [](cairo_t* cr) { levelCell(cr, 1); }));
    out.push_back(sized("icons/veltis-icon-level-unlock.png", 58, 58, [](cairo_t* cr) { levelCell(cr, 2); }));
    out.push_back(sized("icons/veltis-icon-level-lock.png", 58, 58, [](cairo_t* cr) { levelCell(cr, 0); }));

    out.push_back(sized("icons/circle.png", 32, 32, [](cairo_t* cr) {
        cairo_arc(cr, 16, 16, 9, 0, 2 * M_PI);
        fillWith(cr, paper());
    }));
    out.back().tint = hex("#808080");

    out.push_back(sized("icons/icon-hand.png", 65, 65, hand));
    out.back().backdrop = greenLight();

    const Rgb white = paper(), grey = hex("#999999");
    out.push_back(sized("tutorial/square-off-green.png", 54, 50,
                        [](cairo_t* cr) { tile(cr, 54, 50, greenLight(), std::nullopt); }));
    out.push_back(sized("tutorial/square-on-green.png", 54, 50,
                        [](cairo_t* cr) { tile(cr, 54, 50, greenLight(), greenDark()); }));
    out.push_back(sized("tutorial/square-off-white.png", 54, 50,
                        [white](cairo_t* cr) { tile(cr, 54, 50, white, std::nullopt); }));
    out.back().tint = redLight();
    // Grey gem: times "#861773" it gives that colour's companion, as on the board.
    out.push_back(sized("tutorial/square-on-white.png", 54, 50,
                        [white, grey](cairo_t* cr) { tile(cr, 54, 50, white, grey); }));
    out.back().tint = purple();
    out.push_back(sized("tutorial/square-on-red.png", 54, 50,
                        [](cairo_t* cr) { tile(cr, 54, 50, redLight(), redDark()); }));

    // Board colours: an unlit pin in its colour, a lit one in the companion.
    out.push_back(sized("tutorial/pin-off-green.png", 16, 16,
                        [](cairo_t* cr) { colouredPin(cr, 16, false, greenLight()); }));
    out.push_back(sized("tutorial/pin-on-green.png", 16, 16,
                        [](cairo_t* cr) { colouredPin(cr, 16, true, greenDark()); }));
    out.push_back(sized("tutorial/pin-on-white.png", 16, 16, [](cairo_t* cr) { drawPin(cr, 16, true); }));
    out.back().tint = purple();
    out.push_back(
        sized("tutorial/pin-on-red.png", 16, 16, [](cairo_t* cr) { colouredPin(cr, 16, true, redDark()); }));

    std::vector<Picture> arrows;
    arrows.push_back(turnArrow("arrow-turn-right.png", true));
    arrows.push_back(turnArrow("arrow-turn-left.png", false));
    arrows.push_back(arrow("arrow-up.png", 33, 74, -M_PI / 2));
    arrows.push_back(arrow("arrow-down.png", 33, 74, M_PI / 2));
    arrows.push_back(arrow("arrow-left.png", 74, 33, M_PI));
    arrows.push_back(arrow("arrow-right.png", 74, 33, 0));
    arrows.push_back(diagonal("arrow-up-right.png", -M_PI / 4));
    arrows.push_back(diagonal("arrow-down-right.png", M_PI / 4));
    arrows.push_back(diagonal("arrow-up-left.png", -3 * M_PI / 4));
    arrows.push_back(diagonal("arrow-down-left.png", 3 * M_PI / 4));
    for (auto& a : arrows) {
        a.tint = greenLight();
        out.push_back(std::move(a));
    }
}

}  // namespace veltis::assetgen
