#pragma once
// The shipped level data as the tool writes and reads it: pack files, the scoring reference and the
// solutions file, all JSON.

#include <filesystem>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/GameLevel.h"

namespace veltis::levelgen {

using veltis::TileData;

struct PinData {
    int colorIndex = 0;
    int gridRow = 0;
    int gridCol = 0;
    int orientation = DirectionUtils::UP;
    std::string pinSize = "small";
};

struct LevelData {
    std::string levelID;
    int gridRows = 0;
    int gridColumns = 0;
    int tileSize = 40;
    bool isLocked = true;
    std::vector<TileData> startConfiguration;
    std::vector<TileData> winConfiguration;
    std::vector<PinData> pinConfiguration;
};

struct PackInfo {
    std::string packName;
    std::string packFile;
};

// The catalogue, in its fixed order.
std::vector<PackInfo> packCatalogue();

struct SolutionRecord {
    std::string levelID;
    std::vector<Move> moves;
    bool optimal = false;
};

struct ReferenceRecord {
    std::string levelid;
    int moves = 0;
    double elapsedtime = 0;
};

// A good player's time for a level of that many moves: a quarter of a minute to read the board and
// eight seconds a move, so the "completed" rating stays in reach without a perfect run.
double referenceElapsedMs(int moves);

std::string packToJson(const std::vector<LevelData>& levels);
std::string referencesToJson(const std::vector<ReferenceRecord>& records);
std::string solutionsToJson(const std::vector<SolutionRecord>& records);

// A pack file read by the game's own loader (so the tools see what the player gets), as plain
// data. Throws std::runtime_error with the loader's message, which names the file.
std::vector<LevelData> loadPack(const std::string& fileName, const std::filesystem::path& baseDirectory);
LevelData levelDataOf(const GameLevel& level);

// Readers: throw std::runtime_error naming the fault; the caller adds the file name.
std::vector<ReferenceRecord> referencesFromJson(const std::string& text);
std::vector<SolutionRecord> solutionsFromJson(const std::string& text);

// Board of a layout (the start one when configuration is the start list). Later tile data on a
// taken cell and tile data outside the grid are dropped, as the play scene does.
Board boardOf(const LevelData& level, const std::vector<TileData>& configuration);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace veltis::levelgen
