/*
 * Converts level data, reference times and solutions to JSON text and back, and builds solver
 * boards from level data. The writers collect one JSON object per record and pass them to a shared
 * formatter; the readers parse an array, check each record and throw on the first fault. Packs are
 * the exception on the reading side: they come in through LevelProvider and are then flattened
 * into plain structs with defaults filled in. boardOf is the step from that plain data to a Board
 * that can be searched.
 */
#include "levelgen/LevelFile.h"

#include "core/FatalError.h"
#include "core/LevelProvider.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace veltis::levelgen {

namespace {

using Json = nlohmann::ordered_json;

Json tilesToJson(const std::vector<TileData>& tiles) {
    Json list = Json::array();
    for (const TileData& tile : tiles) {
        list.push_back(Json{{"row", tile.row}, {"col", tile.col}, {"colorIndex", tile.colorIndex}});
    }
    return list;
}

// Puts each item on a line of its own, so that a change to one level shows as one changed line.
// The last item has no comma, and an empty list gives an opening and a closing bracket on two
// lines.
std::string arrayOfLines(const std::vector<Json>& items) {
    std::string text = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += items[i].dump();
        text += i + 1 < items.size() ? ",\n" : "\n";
    }
    return text + "]\n";
}

// Compares the number with its own truncation, so 12 and 12.0 both pass while 12.5 is refused. A
// missing key and a value that is no number give the same error.
int wholeNumber(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number() ||
        it->get<double>() != static_cast<double>(it->get<long long>())) {
        throw std::runtime_error(where + ": \"" + key + "\" is missing or not a whole number");
    }
    return static_cast<int>(it->get<long long>());
}

// Identifiers may be stored as text or as integers and come out as text either way: 7 becomes "7".
// A number with a decimal point, even 7.0, is refused.
std::string identifier(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) {
        return it->get<std::string>();
    }
    if (it != object.end() && it->is_number_integer()) {
        return std::to_string(it->get<long long>());
    }
    throw std::runtime_error(where + ": \"" + key + "\" is missing or neither a string nor a whole number");
}

Json parseArray(const std::string& text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Rethrown as the runtime_error that the readers promise, so callers need not know the
        // JSON library.
        throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!json.is_array()) {
        throw std::runtime_error("not a JSON array");
    }
    return json;
}

}  // namespace

// The position in this list is also the pack number: the generate command writes its pack p to the
// file of entry p, so reordering entries would put levels into the wrong files.
std::vector<PackInfo> packCatalogue() {
    return {{"Initial Pack", "initial.txt"},
            {"Beginner Pack", "beginner.txt"},
            {"Medium Pack", "medium.txt"},
            {"Hard Pack", "hard.txt"}};
}

// In milliseconds: 9 moves give 15000 + 72000 = 87000.
double referenceElapsedMs(int moves) {
    return 15000.0 + 8000.0 * moves;
}

std::string packToJson(const std::vector<LevelData>& levels) {
    std::vector<Json> items;
    for (const LevelData& level : levels) {
        Json pins = Json::array();
        for (const PinData& pin : level.pinConfiguration) {
            pins.push_back(Json{{"colorIndex", pin.colorIndex},
                                {"gridRow", pin.gridRow},
                                {"gridCol", pin.gridCol},
                                {"orientation", pin.orientation},
                                {"pinSize", pin.pinSize}});
        }
        items.push_back(Json{{"levelID", level.levelID},
                             {"gridRows", level.gridRows},
                             {"gridColumns", level.gridColumns},
                             {"tileSize", level.tileSize},
                             {"isLocked", level.isLocked},
                             {"startConfiguration", tilesToJson(level.startConfiguration)},
                             {"winConfiguration", tilesToJson(level.winConfiguration)},
                             {"pinConfiguration", pins}});
    }
    return arrayOfLines(items);
}

std::string referencesToJson(const std::vector<ReferenceRecord>& records) {
    std::vector<Json> items;
    for (const ReferenceRecord& record : records) {
        // This format spells its keys in lower case, unlike "levelID" in the other files, and
        // referencesFromJson looks for the same spelling. The cast drops any fraction, so the time
        // is written as an integer.
        items.push_back(Json{{"levelid", record.levelid},
                             {"moves", record.moves},
                             {"elapsedtime", static_cast<long long>(record.elapsedtime)}});
    }
    return arrayOfLines(items);
}

std::string solutionsToJson(const std::vector<SolutionRecord>& records) {
    std::vector<Json> items;
    for (const SolutionRecord& record : records) {
        // "length" repeats what the move text already says; solutionsFromJson does not read it
        // back.
        items.push_back(Json{{"levelID", record.levelID},
                             {"moves", movesToText(record.moves)},
                             {"length", record.moves.size()},
                             {"optimal", record.optimal}});
    }
    return arrayOfLines(items);
}

LevelData levelDataOf(const GameLevel& level) {
    LevelData data;
    if (level.levelID) {
        // dump() on a string would keep its JSON quotes, so text is taken directly and only other
        // values are dumped: 7 becomes "7".
        data.levelID = level.levelID->is_string() ? level.levelID->get<std::string>() : level.levelID->dump();
    }
    // A missing side becomes 0, which boardOf later refuses, so an incomplete level still loads
    // and can be reported by its identifier.
    data.gridRows = level.gridRows.value_or(0);
    data.gridColumns = level.gridColumns.value_or(0);
    data.tileSize = static_cast<int>(level.tileSize.value_or(40));
    data.isLocked = level.isLocked.value_or(true);
    data.startConfiguration = level.startConfiguration.value_or(std::vector<TileData>{});
    data.winConfiguration = level.winConfiguration.value_or(std::vector<TileData>{});
    for (const GamePin& pin : level.pins()) {
        data.pinConfiguration.push_back(
            {pin.colorIndex, pin.gridRow, pin.gridCol, pin.orientation, pin.shownPinSize()});
    }
    return data;
}

std::vector<LevelData> loadPack(const std::string& fileName, const std::filesystem::path& baseDirectory) {
    std::vector<LevelData> levels;
    try {
        for (const auto& level : LevelProvider::levelMatchingPack(fileName, baseDirectory)) {
            levels.push_back(levelDataOf(*level));
        }
    } catch (const FatalError& e) {
        // FatalError is turned into the exception type the commands' callers expect, with its
        // message kept.
        throw std::runtime_error(e.what());
    }
    return levels;
}

std::vector<ReferenceRecord> referencesFromJson(const std::string& text) {
    const Json json = parseArray(text);
    std::vector<ReferenceRecord> records;
    for (std::size_t i = 0; i < json.size(); ++i) {
        // Records are counted from 1 in messages, so the first entry of the array is "record 1".
        const std::string where = "record " + std::to_string(i + 1);
        if (!json[i].is_object() || !json[i].contains("elapsedtime") || !json[i]["elapsedtime"].is_number()) {
            throw std::runtime_error(where + ": not an object with a numeric \"elapsedtime\"");
        }
        records.push_back({identifier(json[i], "levelid", where), wholeNumber(json[i], "moves", where),
                           json[i]["elapsedtime"].get<double>()});
    }
    return records;
}

std::vector<SolutionRecord> solutionsFromJson(const std::string& text) {
    const Json json = parseArray(text);
    std::vector<SolutionRecord> records;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string where = "solution " + std::to_string(i + 1);
        const Json& object = json[i];
        if (!object.is_object() || !object.contains("moves") || !object["moves"].is_string() ||
            !object.contains("optimal") || !object["optimal"].is_boolean()) {
            throw std::runtime_error(where + ": needs \"moves\" text and \"optimal\" true or false");
        }
        const auto moves = movesFromText(object["moves"].get<std::string>());
        // movesFromText reports bad text through an empty result, which must be tested before
        // *moves is used below.
        if (!moves) {
            throw std::runtime_error(where + ": malformed move list \"" + object["moves"].get<std::string>() +
                                     "\"");
        }
        records.push_back({identifier(object, "levelID", where), *moves, object["optimal"].get<bool>()});
    }
    return records;
}

Board boardOf(const LevelData& level, const std::vector<TileData>& configuration) {
    if (level.gridRows < 1 || level.gridRows > BOARD_MAX_SIDE || level.gridColumns < 1 ||
        level.gridColumns > BOARD_MAX_SIDE) {
        throw std::invalid_argument("grid of " + std::to_string(level.gridRows) + " x " +
                                    std::to_string(level.gridColumns) + " cells: each side must be 1 to 10");
    }
    // Cells are stored row by row, and 0 marks an empty one.
    std::vector<int> cells(level.gridRows * level.gridColumns, 0);
    for (const TileData& tile : configuration) {
        if (tile.row < 1 || tile.row > level.gridRows || tile.col < 1 || tile.col > level.gridColumns) {
            continue;
        }
        // Tile positions count from 1: with 5 columns, row 2 column 3 lands at 1 * 5 + 2 = 7. The
        // range check above keeps this index inside the vector.
        int& cell = cells[(tile.row - 1) * level.gridColumns + tile.col - 1];
        // The first tile on a cell stays; one with colour 0 leaves the cell open to a later tile.
        if (cell == 0) {
            cell = tile.colorIndex;
        }
    }
    std::vector<BoardPin> pins;
    for (const PinData& pin : level.pinConfiguration) {
        pins.push_back({pin.gridRow, pin.gridCol, pin.orientation, pin.colorIndex});
    }
    return Board(level.gridRows, level.gridColumns, cells, pins);
}

// Binary mode keeps the bytes as stored on every platform. The message leaves out the path because
// the callers put a file or directory name in front of it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A file that could not be opened is caught here too, since writing to an unopened stream
    // marks it as failed. Missing parent directories are not created.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace veltis::levelgen
