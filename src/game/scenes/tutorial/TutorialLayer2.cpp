/*
 * Builds a solved board of four rows by three columns and then sets pins, arrows and captions
 * around it, colour by colour. Everything outside the board is placed from columnX and rowY, so a
 * change to the steps or to top moves the pins and arrows along with the tiles.
 */
#include "game/scenes/tutorial/TutorialLayer2.h"

namespace veltis::game {

TutorialLayer2::TutorialLayer2(Game& game) : TutorialPage(game, {"TutorialLayer6", 0}) {}

void TutorialLayer2::drawPicture() {
    const double cx = width() / 2;
    const engine::Color black{0, 0, 0};
    const engine::Color green = named("greenLight");
    const engine::Color red = named("redLight");
    const engine::Color purple = literal("#861773");

    const char* explanation[] = {"tut2-b1", "tut2-b2", "tut2-b3"};
    for (int i = 0; i < 3; ++i) {
        addText(explanation[i], 12, black, cx, height() * 0.18 + i * 15);
    }

    const double stepX = TILE_WIDTH * 1.02;
    const double stepY = TILE_HEIGHT * 1.01;
    const double columnX[] = {cx - stepX, cx, cx + stepX};
    const double top = height() * 0.44;
    // Rows count from 1, so row 1 lies at top and row 4 three steps below it.
    const auto rowY = [&](int row) { return top + (row - 1) * stepY; };

    // Green takes the left tile of row 1, the whole middle column and the right tile of row 4,
    // forming one connected path. Red fills the rest of the left column and purple the rest of the
    // right one.
    for (int row = 1; row <= 4; ++row) {
        const double y = rowY(row);
        if (row == 1) {
            addImage("square-on-green.png", TILE_WIDTH, TILE_HEIGHT, columnX[0], y);
        } else {
            addImage("square-on-red.png", TILE_WIDTH, TILE_HEIGHT, columnX[0], y);
        }
        addImage("square-on-green.png", TILE_WIDTH, TILE_HEIGHT, columnX[1], y);
        if (row < 4) {
            addTinted("square-on-white.png", TILE_WIDTH, TILE_HEIGHT, columnX[2], y, purple);
        } else {
            addImage("square-on-green.png", TILE_WIDTH, TILE_HEIGHT, columnX[2], y);
        }
    }

    // Half a tile plus half a pin makes the pins touch the outer edges of the board.
    const double pinOffset = TILE_WIDTH / 2 + PIN_SIZE / 2;
    const double leftPinX = columnX[0] - pinOffset;
    const double rightPinX = columnX[2] + pinOffset;
    // Half the arrow is 22.5, but only 18 is added, so its image reaches 4.5 into the pin's square
    // on both axes.
    const double diagonal = PIN_SIZE / 2 + 18;  // a 45 x 45 arrow touching the pin's corner

    // Green: from the left of row 1 to under the right tile of row 4.
    addImage("pin-on-green.png", PIN_SIZE, PIN_SIZE, leftPinX, rowY(1));
    // The arrow is 74 high, so 37 plus a gap of 4 keeps its lower end just above the pin.
    auto down = addTinted("arrow-down.png", 33, 74, leftPinX, rowY(1) - PIN_SIZE / 2 - 4 - 37, green);
    down->xScale = -1;
    addText("tut2-c", 12, green, leftPinX + 45, rowY(1) - 49);
    const double bottomPinY = rowY(4) + TILE_HEIGHT / 2 + PIN_SIZE / 2;
    addImage("pin-on-green.png", PIN_SIZE, PIN_SIZE, columnX[2], bottomPinY);
    addTinted("arrow-up-left.png", 45, 45, columnX[2] + diagonal, bottomPinY + diagonal, green);

    // Red: the left column below row 1.
    addImage("pin-on-red.png", PIN_SIZE, PIN_SIZE, leftPinX, rowY(2));
    addImage("pin-on-red.png", PIN_SIZE, PIN_SIZE, leftPinX, rowY(4));
    // One arrow sits below the pin of row 2 and the other above the pin of row 4, so both lie
    // between the two pins and point outwards to them.
    addTinted("arrow-up-right.png", 45, 45, leftPinX - diagonal, rowY(2) + diagonal, red);
    addTinted("arrow-down-right.png", 45, 45, leftPinX - diagonal, rowY(4) - diagonal, red);
    addText("tut2-c", 12, red, leftPinX - 26, rowY(4) + 40);

    // Purple: the right column above row 4.
    for (const int row : {1, 3}) {
        addTinted("pin-on-white.png", PIN_SIZE, PIN_SIZE, rightPinX, rowY(row), purple);
    }
    addTinted("arrow-up-left.png", 45, 45, rightPinX + diagonal, rowY(1) + diagonal, purple);
    addTinted("arrow-down-left.png", 45, 45, rightPinX + diagonal, rowY(3) - diagonal, purple);
    addText("tut2-c", 12, purple, rightPinX + 26, rowY(1) - 35);
}

}  // namespace veltis::game
