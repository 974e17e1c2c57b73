/*
 * Works out the rectangle each pin's picture covers and reports those that collide or leave the
 * screen. boxesOf lays out a Grid as the screen would and places the pictures; faultsOf tests the
 * boxes at the smallest screen size, and its Board overload only translates the pins first.
 * LevelGenerator drops a start board for which any fault comes back.
 */
#include "core/PinPictures.h"

#include "core/Board.h"
#include "core/GamePin.h"
#include "core/Grid.h"

namespace veltis::PinPictures {

namespace {
constexpr double kGap = 1;
constexpr int kLargeBoard = 8;
}  // namespace

// One long side is enough for the smaller tiles: 7 rows by 8 columns gives 30.
double boardTileSize(int rows, int columns) {
    return (columns < kLargeBoard && rows < kLargeBoard) ? 40 : 30;
}

std::vector<Box> boxesOf(int rows, int columns, const std::vector<Place>& pins, double contentWidth,
                         double contentHeight) {
    Grid grid;
    grid._rows = rows;
    grid._columns = columns;
    grid._tileWidth = grid._tileHeight = boardTileSize(rows, columns);
    grid._tilePaddingWidth = grid._tilePaddingHeight = kGap;
    grid.layoutAround(contentWidth / 2, contentHeight / 2);
    std::vector<Box> boxes;
    boxes.reserve(pins.size());
    for (const Place& place : pins) {
        const ScreenPosition cell = getScreenPositionMatchingGridPosition(place.gridRow, place.gridCol, grid,
                                                                          contentWidth, contentHeight);
        const double side = pinImageSize(place.pinSize);
        // The centre of the picture, not its corner; a pin without a tile stays on the cell's own
        // centre.
        ScreenPosition at = cell;
        if (place.isOnTile) {
            GamePin pin = GamePin::create();
            pin.orientation = place.orientation;
            at = getScreenPositionFromTile(pin, cell, grid._tileWidth, grid._tileHeight, side, side);
        }
        boxes.push_back({at.x - side / 2, at.y - side / 2, at.x + side / 2, at.y + side / 2});
    }
    return boxes;
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<std::string> faultsOf(int rows, int columns, const std::vector<Place>& pins) {
    std::vector<std::string> faults;
    const std::vector<Box> boxes = boxesOf(rows, columns, pins, NARROWEST_WIDTH, LOWEST_HEIGHT);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Starting after i reports each pair once and never compares a box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (overlap(boxes[i], boxes[j])) {
                faults.push_back("the pictures of pins " + std::to_string(i + 1) + " and " +
                                 std::to_string(j + 1) + " overlap");
            }
        }
        const Box& box = boxes[i];
        // A picture that ends exactly on the edge still passes.
        if (box.left < 0 || box.top < 0 || box.right > NARROWEST_WIDTH || box.bottom > LOWEST_HEIGHT) {
            faults.push_back("the picture of pin " + std::to_string(i + 1) + " is cut by the screen's edge");
        }
    }
    return faults;
}

std::vector<std::string> faultsOf(const Board& board) {
    std::vector<Place> places;
    for (const BoardPin& pin : board.pins()) {
        // The tile test reads the board as it stands now, so the same pins can give other faults
        // after a swipe if holes move.
        places.push_back(
            {pin.row, pin.col, pin.orientation, "small", board.colorAt(pin.row, pin.col) != Board::EMPTY});
    }
    return faultsOf(board.rows(), board.columns(), places);
}

}  // namespace veltis::PinPictures
