/*
 * Draws an unsolved row with the red tile first and pins above the left and middle tiles. The
 * green tiles stand one place to the right of the pins, so a slide to the left would line them up.
 */
#include "game/scenes/tutorial/TutorialLayer5.h"

namespace veltis::game {

TutorialLayer5::TutorialLayer5(Game& game) : TutorialPage(game, {"", 0}) {}

void TutorialLayer5::drawPicture() {
    const double cx = width() / 2;
    const double cy = height() / 2;
    const engine::Color green = named("greenLight");
    const engine::Color red = literal("#d50808");

    const double stepX = TILE_WIDTH * 1.02;
    const double redX = cx - stepX;
    addTinted("square-off-white.png", TILE_WIDTH, TILE_HEIGHT, redX, cy, red);
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, cy);
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx + stepX, cy);
    const double pinY = cy - TILE_HEIGHT / 2 - PIN_SIZE / 2;
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, redX, pinY);
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, cx, pinY);

    const double redArrowY = cy + TILE_HEIGHT / 2 + 6 + 16.5;
    // A downward arrow turned by 90 degrees points left and lies flat, so half its height on
    // screen is 16.5, the value used above and for the captions.
    auto left = addTinted("arrow-down.png", 33, 74, redX, redArrowY, red);
    left->rotation = 90;
    addText("tut5-b1", 18, red, redX, redArrowY + 16.5 + 14);
    addText("tut5-b2", 18, red, redX, redArrowY + 16.5 + 36);

    const double greenArrowY = pinY - PIN_SIZE / 2 - 6 - 16.5;
    addTinted("arrow-left.png", 74, 33, cx, greenArrowY, green);
    // Half of the arrow's 74 width plus a gap of 8; the three lines start there, centred on the
    // arrow's height.
    const double textX = cx + 37 + 8;
    addText("tut5-a1", 18, green, textX, greenArrowY - 22, 0);
    addText("tut5-a2", 18, green, textX, greenArrowY, 0);
    addText("tut5-a3", 18, green, textX, greenArrowY + 22, 0);
}

}  // namespace veltis::game
