/*
 * Draws the same three-tile row twice through one lambda, first unlit and then lit. Between the
 * two the red tile passes from the right end to the left, as if the row had slid one place to the
 * right and wrapped round, which brings the green tiles over the two pins.
 */
#include "game/scenes/tutorial/TutorialLayer1.h"

namespace veltis::game {

namespace {
constexpr double kFadeInDelayMs = 200;
}  // namespace

TutorialLayer1::TutorialLayer1(Game& game) : TutorialPage(game, {"TutorialLayer2", kFadeInDelayMs}) {}

void TutorialLayer1::drawPicture() {
    const double cx = width() / 2;
    const engine::Color black{0, 0, 0};
    const engine::Color green = named("greenLight");
    const engine::Color red = literal("#d50808");

    const char* explanation[] = {"tut1-b1", "tut1-b2", "tut1-b3"};
    for (int i = 0; i < 3; ++i) {
        addText(explanation[i], 12, black, cx, height() * 0.18 + i * 15);
    }

    // The factor leaves a gap of 0.8 percent of a tile's width between neighbours.
    const double step = TILE_WIDTH * 1.008;
    const double left = cx - step;
    const double right = cx + step;
    // The pins belong to the middle and right tiles; the arrows and texts gather between them.
    const double middle = (cx + right) / 2;

    const auto drawRow = [&](double y, bool isJoined, const char* line1, const char* line2) {
        if (isJoined) {
            addTinted("square-off-white.png", TILE_WIDTH, TILE_HEIGHT, left, y, red);
            addImage("square-on-green.png", TILE_WIDTH, TILE_HEIGHT, cx, y);
            addImage("square-on-green.png", TILE_WIDTH, TILE_HEIGHT, right, y);
        } else {
            addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, left, y);
            addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, y);
            addTinted("square-off-white.png", TILE_WIDTH, TILE_HEIGHT, right, y, red);
        }
        const char* pin = isJoined ? "pin-on-green.png" : "pin-off-green.png";
        // Positions are treated as centres, so adding both half heights puts the pin's top edge on
        // the tile's bottom edge.
        const double pinY = y + TILE_HEIGHT / 2 + PIN_SIZE / 2;
        addImage(pin, PIN_SIZE, PIN_SIZE, cx, pinY);
        addImage(pin, PIN_SIZE, PIN_SIZE, right, pinY);
        // The arrow is 46 high: half of that, 23, plus a gap of 4 sets it just below the pin. With
        // a width of 67 and centres 45 either side of middle, the arrows stay 23 apart.
        const double arrowY = pinY + PIN_SIZE / 2 + 4 + 23;
        addTinted("arrow-turn-right.png", 67, 46, middle - 45, arrowY, green);
        addTinted("arrow-turn-left.png", 67, 46, middle + 45, arrowY, green);
        addText(line1, 14, green, middle, arrowY + 33);
        addText(line2, 14, green, middle, arrowY + 50);
    };
    const double upper = height() * 0.34;
    drawRow(upper, false, "tut1-c1", "tut1-c2");
    drawRow(upper + 160, true, "tut1-d1", "tut1-d2");
}

}  // namespace veltis::game
