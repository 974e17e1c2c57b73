#pragma once
// Where the pins' pictures fall on the screen, as the play scene lays a level out: the board
// centred on the screen, tiles of 40 units below 8 rows and 8 columns and 30 from there, each pin
// beside its tile or on its cell. The level rules use it to keep every pin readable: no two
// pictures overlap, and none leaves the narrowest screen the game runs on.

#include <string>
#include <vector>

namespace veltis {
class Board;
}

namespace veltis::PinPictures {

// The narrowest content area: 320 wide (tall phones); the height is never below 480.
inline constexpr double NARROWEST_WIDTH = 320;
inline constexpr double LOWEST_HEIGHT = 480;

struct Place {
    int gridRow = 0;
    int gridCol = 0;
    int orientation = 0;
    std::string pinSize = "small";
    // A tile stands on the pin's cell; without one the picture stands on the cell's centre.
    bool isOnTile = true;
};

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The side of a tile on a board of that many rows and columns.
double boardTileSize(int rows, int columns);
// Each pin's picture, in the order given, on a board laid out around the screen's centre.
std::vector<Box> boxesOf(int rows, int columns, const std::vector<Place>& pins, double contentWidth,
                         double contentHeight);
// Whether two pictures share any area (touching edges do not count).
bool overlap(const Box& a, const Box& b);
// What keeps the pins from reading at a glance on the narrowest screen, one text each ("the
// pictures of pins 2 and 5 overlap", "the picture of pin 3 is cut by the screen's edge"), pins
// counted from 1; empty when every pin stands clear.
std::vector<std::string> faultsOf(int rows, int columns, const std::vector<Place>& pins);
// The same for a board's pins, shown small, each on a tile unless its cell is empty.
std::vector<std::string> faultsOf(const Board& board);

}  // namespace veltis::PinPictures
