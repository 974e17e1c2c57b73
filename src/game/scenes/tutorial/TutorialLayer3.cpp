#include "game/scenes/tutorial/TutorialLayer3.h"

namespace veltis::game {

TutorialLayer3::TutorialLayer3(Game& game) : TutorialPage(game, {"", 0}) {}

void TutorialLayer3::drawPicture() {
    const double cx = width() / 2;
    const double cy = height() / 2;
    const engine::Color green = named("greenLight");
    const engine::Color red = literal("#d50808");

    const double stepY = TILE_HEIGHT * 1.05;
    const double redY = cy - stepY;
    addTinted("square-off-white.png", TILE_WIDTH, TILE_HEIGHT, cx, redY, red);
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, cy);
    addImage("square-off-green.png", TILE_WIDTH, TILE_HEIGHT, cx, cy + stepY);
    const double pinX = cx + TILE_WIDTH / 2 + PIN_SIZE / 2;
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, pinX, redY);
    addImage("pin-off-green.png", PIN_SIZE, PIN_SIZE, pinX, cy);

    // The two arrows share the column's left side, one higher and one lower so they do not meet.
    const double arrowX = cx - TILE_WIDTH / 2 - 6 - 16.5;
    const double redArrowY = redY - 12;
    auto up = addTinted("arrow-right.png", 74, 33, arrowX, redArrowY, red);
    up->rotation = -90;
    addText("tut3-b1", 18, red, arrowX, redArrowY - 37 - 12);
    addText("tut3-b2", 18, red, arrowX, redArrowY - 37 - 34);

    const double greenArrowY = cy + 12;
    auto push = addTinted("arrow-up.png", 33, 74, arrowX, greenArrowY, green);
    push->xScale = -1;
    // Right-aligned on the arrow so the lines stay clear of the bottom tile.
    const char* lines[] = {"tut3-c1", "tut3-c2", "tut3-c3"};
    for (int i = 0; i < 3; ++i) {
        addText(lines[i], 18, green, arrowX + 16.5, greenArrowY + 37 + 12 + i * 22, 1);
    }
}

}  // namespace veltis::game
