/*
 * Turns decoded JSON into level records and back, and derives from a record the layout and pins
 * that play starts from. deserialize looks up each known key and passes its value to small
 * checking helpers, which return a converted value or throw through stopGame, so a caller never
 * receives a half-filled level. Absent keys leave their optionals empty, and serialize leaves them
 * out again. playLayout chooses a layout, and tilesInCellOrder puts a layout into board order and
 * drops what does not fit.
 */
#include "core/GameLevel.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/FatalError.h"

namespace veltis {

namespace {

using nlohmann::json;

std::string quoted(const std::string& key) {
    return "\"" + key + "\"";
}

// Accepts an integer or a float without a fraction: 3 and 3.0 both give 3, while 3.5 and the
// string "3" stop the game.
int wholeNumber(const json& value, const std::string& where) {
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        // The value is read wide first, so that 3000000000 is seen to be out of range instead of
        // being narrowed to some other int.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        // The range test must come before the cast, because converting a double outside int's
        // range is undefined.
        if (std::floor(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    // Whole numbers beyond int's range end here too, with the same message.
    stopGame(where + " is not a whole number");
}

// where is a ready-made prefix ending in a colon and a space, so a message reads:
// "startConfiguration" element 2: "row" is missing.
int requiredWholeNumber(const json& object, const std::string& key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        stopGame(where + quoted(key) + " is missing");
    }
    return wholeNumber(*found, where + quoted(key));
}

// The pointer leads into object and is valid only while that document lives unchanged. A key
// holding JSON null still gives a pointer, so the callers' type checks refuse it rather than treat
// it as absent.
const json* member(const json& object, const std::string& key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Expects a list already passed through arrayAt and an index below its size. Messages count
// elements from 1, so index 0 is reported as element 1.
const json& objectAt(const json& list, std::size_t index, const std::string& listKey) {
    const json& element = list[index];
    if (!element.is_object()) {
        stopGame(quoted(listKey) + " element " + std::to_string(index + 1) + " is not an object");
    }
    return element;
}

const json& arrayAt(const json& value, const std::string& key) {
    if (!value.is_array()) {
        stopGame(quoted(key) + " is not an array");
    }
    return value;
}

// Keeps the entries as stored, duplicates and cells outside the grid included; tilesInCellOrder
// sorts those out later. An empty array gives an empty list, which differs from an absent field.
std::vector<TileData> tileList(const json& value, const std::string& key) {
    const json& list = arrayAt(value, key);
    std::vector<TileData> tiles;
    tiles.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& element = objectAt(list, i, key);
        const std::string where = quoted(key) + " element " + std::to_string(i + 1) + ": ";
        TileData tile;
        tile.row = requiredWholeNumber(element, "row", where);
        tile.col = requiredWholeNumber(element, "col", where);
        tile.colorIndex = requiredWholeNumber(element, "colorIndex", where);
        tiles.push_back(tile);
    }
    return tiles;
}

std::vector<GamePin> pinList(const json& value) {
    const std::string key = "pinConfiguration";
    const json& list = arrayAt(value, key);
    std::vector<GamePin> pins;
    pins.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& element = objectAt(list, i, key);
        const std::string where = quoted(key) + " element " + std::to_string(i + 1) + ": ";
        GamePin pin;
        pin.colorIndex = requiredWholeNumber(element, "colorIndex", where);
        pin.gridRow = requiredWholeNumber(element, "gridRow", where);
        pin.gridCol = requiredWholeNumber(element, "gridCol", where);
        pin.orientation = requiredWholeNumber(element, "orientation", where);
        // A stored pin keeps no default size: without "pinSize" it is absent and shown small.
        pin.pinSize.reset();
        if (const json* size = member(element, "pinSize")) {
            if (!size->is_string()) {
                stopGame(where + "\"pinSize\" is not a string");
            }
            // Any text is accepted here; it is not compared with the known sizes.
            pin.pinSize = size->get<std::string>();
        }
        pins.push_back(pin);
    }
    return pins;
}

}  // namespace

// An element that is not a JSON object has no members to find, so it yields a level with every
// field absent instead of stopping the game.
GameLevel GameLevel::deserialize(const json& object) {
    GameLevel level;
    if (const json* id = member(object, "levelID")) {
        if (!id->is_string() && !id->is_number()) {
            stopGame("\"levelID\" is neither a string nor a number");
        }
        // Stored as JSON and not converted to text, so the string "7" and the number 7 remain
        // different identifiers.
        level.levelID = *id;
    }
    if (const json* rows = member(object, "gridRows")) {
        level.gridRows = wholeNumber(*rows, "\"gridRows\"");
    }
    if (const json* columns = member(object, "gridColumns")) {
        level.gridColumns = wholeNumber(*columns, "\"gridColumns\"");
    }
    if (const json* size = member(object, "tileSize")) {
        if (!size->is_number()) {
            stopGame("\"tileSize\" is not a number");
        }
        level.tileSize = size->get<double>();
    }
    if (const json* locked = member(object, "isLocked")) {
        if (!locked->is_boolean()) {
            stopGame("\"isLocked\" is not true or false");
        }
        level.isLocked = locked->get<bool>();
    }
    if (const json* start = member(object, "startConfiguration")) {
        level.startConfiguration = tileList(*start, "startConfiguration");
    }
    if (const json* win = member(object, "winConfiguration")) {
        level.winConfiguration = tileList(*win, "winConfiguration");
    }
    if (const json* pins = member(object, "pinConfiguration")) {
        level.pinConfiguration = pinList(*pins);
    }
    return level;
}

// An absent field gets no key rather than a null, because deserialize refuses a null under a known
// key.
json GameLevel::serialize() const {
    json object = json::object();
    if (levelID) {
        object["levelID"] = *levelID;
    }
    if (gridRows) {
        object["gridRows"] = *gridRows;
    }
    if (gridColumns) {
        object["gridColumns"] = *gridColumns;
    }
    if (tileSize) {
        object["tileSize"] = *tileSize;
    }
    if (isLocked) {
        object["isLocked"] = *isLocked;
    }
    const auto tiles = [](const std::vector<TileData>& list) {
        // Starting from an explicit array makes an empty list come out as an empty array; a
        // default json value would be null, which arrayAt rejects on reading.
        json out = json::array();
        for (const TileData& t : list) {
            out.push_back({{"row", t.row}, {"col", t.col}, {"colorIndex", t.colorIndex}});
        }
        return out;
    };
    if (startConfiguration) {
        object["startConfiguration"] = tiles(*startConfiguration);
    }
    if (winConfiguration) {
        object["winConfiguration"] = tiles(*winConfiguration);
    }
    if (pinConfiguration) {
        json pins = json::array();
        for (const GamePin& pin : *pinConfiguration) {
            json element = {{"colorIndex", pin.colorIndex},
                            {"gridRow", pin.gridRow},
                            {"gridCol", pin.gridCol},
                            {"orientation", pin.orientation}};
            // Leaving the key out keeps an absent size absent when the level is read back.
            if (pin.pinSize) {
                element["pinSize"] = *pin.pinSize;
            }
            pins.push_back(std::move(element));
        }
        object["pinConfiguration"] = std::move(pins);
    }
    return object;
}

// An empty start layout counts as absent. With neither layout the result is empty, and in each
// case it is a copy independent of the level.
std::vector<TileData> GameLevel::playLayout() const {
    if (startConfiguration && !startConfiguration->empty()) {
        return *startConfiguration;
    }
    return winConfiguration.value_or(std::vector<TileData>{});
}

// The span views the level's own vector, so it must not outlive the level or a change to
// pinConfiguration.
std::span<const GamePin> GameLevel::pins() const {
    return pinConfiguration ? std::span<const GamePin>(*pinConfiguration) : std::span<const GamePin>();
}

// Walks the cells and searches the layout for each one, so the result's order does not depend on
// the layout's. Cells count from 1: on a 1x2 grid, entries (1,2) colour 5, (1,1) colour 3, (1,2)
// colour 7 give (1,1) colour 3, then (1,2) colour 5. A size of 0 gives no tiles.
std::vector<TileData> GameLevel::tilesInCellOrder(const std::vector<TileData>& layout, int rows,
                                                  int columns) {
    std::vector<TileData> tiles;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            for (const TileData& data : layout) {
                if (data.row == row && data.col == column) {
                    tiles.push_back(data);
                    // Stopping at the first match is what makes the earliest duplicate win and
                    // keeps one tile per cell.
                    break;
                }
            }
        }
    }
    return tiles;
}

}  // namespace veltis
