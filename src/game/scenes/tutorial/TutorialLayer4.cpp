/*
 * Draws an unsolved row with the red tile last and pins under the middle and right tiles. The
 * green tiles stand one place to the left of the pins, so a slide to the right would line them up.
 */
#include "game/scenes/tutorial/TutorialLayer4.h"

namespace veltis::game {

TutorialLayer4::TutorialLayer4(Game& game) : TutorialPage(game, {"", 0}) {}

void TutorialLayer4::drawPicture() {
    const double cx = width() / 2;
    const double cy = height() / 2;
    const engine::Color green = named("greenLight");
    const engine::Color red = literal("#d50808");

    const double stepX = TILE_WIDTH * 1.02;
    const double redX = cx + stepX;
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx - stepX, cy);
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, cy);
    addTinted("square-off-white.png", TILE_WIDTH, TILE_HEIGHT, redX, cy, red);
    const double pinY = cy + TILE_HEIGHT / 2 + PIN_SIZE / 2;
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, cx, pinY);
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, redX, pinY);

    const double redArrowY = cy - TILE_HEIGHT / 2 - 6 - 16.5;
    // The upward arrow is turned to point right. Its 33 by 74 size applies before the turn; on
    // screen it is 33 high, hence the 16.5 in the vertical offsets.
    auto right = addTinted("arrow-up.png", 33, 74, redX, redArrowY, red);
    right->rotation = 90;
    addText("tut4-a2", 18, red, redX, redArrowY - 16.5 - 14);
    addText("tut4-a1", 18, red, redX, redArrowY - 16.5 - 36);

    const double greenArrowY = pinY + PIN_SIZE / 2 + 6 + 16.5;
    // Halfway between the two pins, so arrow and captions refer to both.
    const double middle = (cx + redX) / 2;
    addTinted("arrow-right.png", 74, 33, middle, greenArrowY, green);
    addText("tut4-b1", 18, green, middle, greenArrowY + 16.5 + 14);
    addText("tut4-b2", 18, green, middle, greenArrowY + 16.5 + 36);
}

}  // namespace veltis::game
