/*
 * Draws an unsolved column with the red tile at the bottom and pins to the right of the middle and
 * bottom tiles. The green tiles stand one place above the pins, so a slide down would line them
 * up.
 */
#include "game/scenes/tutorial/TutorialLayer6.h"

namespace veltis::game {

TutorialLayer6::TutorialLayer6(Game& game) : TutorialPage(game, {"", 0}) {}

void TutorialLayer6::drawPicture() {
    const double cx = width() / 2;
    const double cy = height() / 2;
    const engine::Color green = named("greenLight");
    const engine::Color red = literal("#d50808");

    const double stepY = TILE_HEIGHT * 1.2;
    const double redY = cy + stepY;
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, cy - stepY);
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, cy);
    addTinted("square-off-white.png", TILE_WIDTH, TILE_HEIGHT, cx, redY, red);
    const double pinX = cx + TILE_WIDTH / 2 + PIN_SIZE / 2;
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, pinX, cy);
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, pinX, redY);

    const double greenArrowX = pinX + PIN_SIZE / 2 + 6 + 16.5;
    addTinted("arrow-down.png", 33, 74, greenArrowX, cy, green);
    // Left-aligned beside the top tile so the lines stay on screen.
    const double textX = cx + TILE_WIDTH / 2 + 4;
    // The arrow's top is at cy - 37; the last line stays 14 above it and the others follow upwards
    // in steps of 22.
    addText("tut6-a1", 18, green, textX, cy - 37 - 58, 0);
    addText("tut6-a2", 18, green, textX, cy - 37 - 36, 0);
    addText("tut6-a3", 18, green, textX, cy - 37 - 14, 0);

    const double redArrowX = cx - TILE_WIDTH / 2 - 6 - 16.5;
    // Turning the left arrow by -90 makes it point down and stand 74 high, so 16.5 is its half
    // width and 37 its half height here.
    auto down = addTinted("arrow-left.png", 74, 33, redArrowX, redY, red);
    down->rotation = -90;
    addText("tut6-b1", 18, red, redArrowX, redY + 37 + 14);
    addText("tut6-b2", 18, red, redArrowX, redY + 37 + 36);
}

}  // namespace veltis::game
