/*
 * Checks the level packs of a folder against the rules for layouts, colours, pins, stored
 * solutions and scoring references, and prints a table with one row per pack. runCheck reads the
 * records into maps keyed by level id and loads the packs; levelFaults tests one level and returns
 * its faults as text, which runCheck prints and counts. Levels of the catalogue's packs that pass
 * are then searched for a shorter solution, spread over several threads. The ids seen on the way
 * are shared by all packs, so records that belong to no level can be reported only at the end.
 */
#include "levelgen/Checker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/PinPictures.h"
#include "core/Solver.h"
#include "levelgen/Expert.h"

namespace veltis::levelgen {

namespace {

// Colour indices count from 1, so 44 is itself a valid index.
constexpr int PALETTE_SIZE = 44;
// The fault texts in tutorialFaults spell this number out, so they have to change with it.
constexpr int TUTORIAL_COLOUR = 13;
constexpr int GREEN = 7;

// What a tutorial level must look like. The colours follow the order in which Board::lineCells
// lists the cells, and the pins are compared one by one, so the order of both lists matters.
struct Picture {
    int direction;
    std::vector<int> line;  // colours along the line
    int pinOrientation;
    std::vector<int> pinPositions;  // positions along the line, from 1
};

// Levels 1 to 4 repeat the pictures of the pages shown before them.
Picture tutorialPicture(int level) {
    // The default case stands for level 4; tutorialFaults asks only for indices up to 4.
    switch (level) {
        case 1:
            return {DirectionUtils::DOWN, {GREEN, GREEN, TUTORIAL_COLOUR}, DirectionUtils::RIGHT, {2, 3}};
        case 2:
            return {DirectionUtils::UP, {TUTORIAL_COLOUR, GREEN, GREEN}, DirectionUtils::RIGHT, {1, 2}};
        case 3:
            return {DirectionUtils::LEFT, {TUTORIAL_COLOUR, GREEN, GREEN}, DirectionUtils::UP, {1, 2}};
        default:
            return {DirectionUtils::RIGHT, {GREEN, GREEN, TUTORIAL_COLOUR}, DirectionUtils::DOWN, {2, 3}};
    }
}

// Gathers all faults of one layout instead of stopping at the first, so one run shows everything
// there is to mend. The name goes into the texts to tell the start layout from the win layout.
std::vector<std::string> layoutFaults(const LevelData& level, const std::vector<TileData>& tiles,
                                      const char* name) {
    std::vector<std::string> faults;
    std::set<std::pair<int, int>> cells;
    for (const TileData& tile : tiles) {
        if (tile.row < 1 || tile.row > level.gridRows || tile.col < 1 || tile.col > level.gridColumns) {
            faults.push_back(std::string(name) + " has a tile outside the grid at row " +
                             std::to_string(tile.row) + ", column " + std::to_string(tile.col));
        }
        // The insertion fails when the cell is already in the set, so a cell named three times
        // gives two faults.
        if (!cells.insert({tile.row, tile.col}).second) {
            faults.push_back(std::string(name) + " names row " + std::to_string(tile.row) + ", column " +
                             std::to_string(tile.col) + " twice");
        }
        if (tile.colorIndex < 1 || tile.colorIndex > PALETTE_SIZE) {
            faults.push_back(std::string(name) + " has colour index " + std::to_string(tile.colorIndex) +
                             " outside the palette");
        }
    }
    if (tiles.size() < 2) {
        faults.push_back(std::string(name) + " has fewer than two tiles");
    }
    return faults;
}

// Orders the tiles by row, then column, then colour, so two layouts that list the same cells in a
// different order can be compared directly.
std::vector<std::pair<std::pair<int, int>, int>> sortedTiles(const std::vector<TileData>& tiles) {
    std::vector<std::pair<std::pair<int, int>, int>> sorted;
    for (const TileData& tile : tiles) {
        sorted.push_back({{tile.row, tile.col}, tile.colorIndex});
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Plays the moves on its own copy of the board, so the caller can try several move lists from one
// start. A move that cannot be played fails the list at once. Only the final position counts; with
// no moves the answer is whether the board is complete already.
bool solves(Board board, const std::vector<Move>& moves) {
    for (const Move& move : moves) {
        if (!board.canPlay(move)) {
            return false;
        }
        board.apply(move);
    }
    return board.isComplete();
}

// Holds the first seven levels to what the tutorial shows: a fixed picture for levels 1 to 4, one
// given swipe for level 5, and a number of moves for all seven. The solution may be null; then the
// number of moves is not tested.
std::vector<std::string> tutorialFaults(const LevelData& level, const Board& start, int index,
                                        const SolutionRecord* solution) {
    std::vector<std::string> faults;
    const std::size_t length = solution ? solution->moves.size() : 0;
    if (index <= 4) {
        const Picture picture = tutorialPicture(index);
        int row = 0;
        int col = 0;
        for (const TileData& tile : level.startConfiguration) {
            // Picks the first tile of the colour in reading order, whatever the order in the file:
            // of tiles at (3, 1) and (2, 5) it takes (2, 5). Row 0 can mean "none yet" because
            // levelFaults has already refused rows below 1.
            if (tile.colorIndex == TUTORIAL_COLOUR &&
                (row == 0 || std::make_pair(tile.row, tile.col) < std::make_pair(row, col))) {
                row = tile.row;
                col = tile.col;
            }
        }
        if (row == 0) {
            faults.push_back("tutorial level has no tile of colour 13");
            return faults;
        }
        const bool isRow =
            picture.direction == DirectionUtils::LEFT || picture.direction == DirectionUtils::RIGHT;
        // A sideways swipe moves a row and an up or down swipe moves a column, so the index is the
        // tile's row or its column. In level 1, which swipes down, a tile at row 3, column 2 gives
        // column 2.
        const Move guided{isRow, isRow ? row : col, picture.direction};
        if (!solves(start, {guided})) {
            faults.push_back("the guided swipe " + moveToText(guided) +
                             " of the first colour-13 tile does not solve it");
        }
        const std::vector<int>& line = start.lineCells(isRow, guided.index);
        std::vector<int> colours;
        for (int cell : line) {
            colours.push_back(start.colorAtIndex(cell));
        }
        // The colours must match in order, and the line must hold all tiles of the level: the
        // equal counts rule out a further tile elsewhere on the board.
        if (colours != picture.line ||
            static_cast<int>(level.startConfiguration.size()) != start.tileCount() ||
            start.tileCount() != static_cast<int>(line.size())) {
            faults.push_back("tutorial level does not show the line of its tutorial picture");
        }
        bool pinsMatch = level.pinConfiguration.size() == picture.pinPositions.size();
        // The sizes are compared first, so p is a valid index into both lists, and the loop ends
        // at the first pin that differs.
        for (std::size_t p = 0; pinsMatch && p < level.pinConfiguration.size(); ++p) {
            const PinData& pin = level.pinConfiguration[p];
            // The pictures name positions up to 3, so a shorter line must not be indexed.
            // Positions count from 1, hence the - 1.
            const int cell = line.size() >= 3 ? line[picture.pinPositions[p] - 1] : -1;
            pinsMatch = pin.colorIndex == GREEN && pin.orientation == picture.pinOrientation &&
                        cell == start.cellIndex(pin.gridRow, pin.gridCol);
        }
        if (!pinsMatch) {
            faults.push_back("tutorial level does not have the pins of its tutorial picture");
        }
    } else if (index == 5) {
        if (start.colorAt(1, 2) != GREEN || !solves(start, {Move::column(2, DirectionUtils::DOWN)})) {
            faults.push_back("the green tile at row 1, column 2 swiped down does not solve it");
        }
    }
    // Levels 1 to 5 take exactly one move, level 6 exactly two and level 7 three or four. A level
    // 7 stored with five moves is reported as "needs 3 to 4 moves, not 5".
    const std::size_t lowest = index <= 5 ? 1 : index == 6 ? 2 : 3;
    const std::size_t highest = index <= 5 ? 1 : index == 6 ? 2 : 4;
    if (solution && (length < lowest || length > highest)) {
        faults.push_back("tutorial level " + std::to_string(index) + " needs " + std::to_string(lowest) +
                         (lowest == highest ? "" : " to " + std::to_string(highest)) + " moves, not " +
                         std::to_string(length));
    }
    return faults;
}

// Every pin must read at a glance on the narrowest screen: no two pictures overlap and none is cut.
std::vector<std::string> pinPictureFaults(const LevelData& level) {
    // The cells holding a tile at the start; each pin passes on whether its own cell is among
    // them.
    std::set<std::pair<int, int>> occupied;
    for (const TileData& tile : level.startConfiguration) {
        occupied.insert({tile.row, tile.col});
    }
    std::vector<PinPictures::Place> places;
    for (const PinData& pin : level.pinConfiguration) {
        places.push_back({pin.gridRow, pin.gridCol, pin.orientation, pin.pinSize,
                          occupied.count({pin.gridRow, pin.gridCol}) > 0});
    }
    return PinPictures::faultsOf(level.gridRows, level.gridColumns, places);
}

// Shortens a range of one value: 3 and 3 give "3", 3 and 5 give "3-5".
std::string span(int low, int high) {
    return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
}

// Keeps node counts within their narrow columns: 1234567 becomes "1.2M", 1500 becomes "1.5k" and
// 999 stays as it is.
std::string humanCount(double value) {
    char text[32];
    if (value >= 1e6) {
        std::snprintf(text, sizeof text, "%.1fM", value / 1e6);
    } else if (value >= 1e3) {
        std::snprintf(text, sizeof text, "%.1fk", value / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.0f", value);
    }
    return text;
}

// One level to search again. checkPack fills in the board, the depth and the text for messages; a
// thread of runSearches fills in the result and the time.
struct Search {
    Board board;
    int maxDepth;
    std::string where;
    SolveResult result;
    double seconds;
};

// Levels are searched again no shorter than their stored solutions, spread over the jobs.
void runSearches(std::vector<Search>& searches, const CheckOptions& options) {
    // Shared by the threads as the index of the next search to take. Each increment hands out a
    // different index, so no two threads write to the same element, and the vector must not change
    // its size meanwhile.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each thread has a solver of its own and uses it for all the levels it takes.
        Solver solver;
        // With three searches and two threads, the indices 0, 1 and 2 are each taken once; the
        // values 3 and 4 then end the two loops. An empty list ends them at once.
        for (std::size_t i = next++; i < searches.size(); i = next++) {
            const auto began = std::chrono::steady_clock::now();
            searches[i].result = solver.solve(searches[i].board, {searches[i].maxDepth, options.nodeBudget});
            searches[i].seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        }
    };
    std::vector<std::thread> threads;
    // At least one thread runs, even when the number of jobs is zero or negative.
    for (int j = 0; j < std::max(1, options.jobs); ++j) {
        threads.emplace_back(work);
    }
    // The threads use local variables of this function by reference and the caller reads the
    // results next, so all of them must have ended before it returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

// Tests one level in stages, each relying on the one before: the grid's size, then the values of
// tiles and pins, then the pin pictures, the comparison of both layouts and the play itself. The
// solution and the reference may be null, and a missing one is a fault of its own once the last
// stage is reached. An empty result means that the level passes.
std::vector<std::string> levelFaults(const LevelData& level, const PackInfo& pack, int levelIndex,
                                     const SolutionRecord* solution, const ReferenceRecord* reference) {
    std::vector<std::string> faults;
    if (level.gridRows < 1 || level.gridRows > BOARD_MAX_SIDE || level.gridColumns < 1 ||
        level.gridColumns > BOARD_MAX_SIDE) {
        faults.push_back("grid of " + std::to_string(level.gridRows) + " x " +
                         std::to_string(level.gridColumns) + " cells: each side must be 1 to 10");
        // The tests that follow measure against the grid's sides, so nothing more is worth saying
        // about a grid of the wrong size.
        return faults;
    }
    for (const auto& fault : layoutFaults(level, level.startConfiguration, "startConfiguration")) {
        faults.push_back(fault);
    }
    for (const auto& fault : layoutFaults(level, level.winConfiguration, "winConfiguration")) {
        faults.push_back(fault);
    }
    if (level.pinConfiguration.size() < 2) {
        faults.push_back("fewer than two pins");
    }
    for (const PinData& pin : level.pinConfiguration) {
        const std::string where =
            "pin at row " + std::to_string(pin.gridRow) + ", column " + std::to_string(pin.gridCol);
        if (pin.gridRow < 1 || pin.gridRow > level.gridRows || pin.gridCol < 1 ||
            pin.gridCol > level.gridColumns) {
            faults.push_back(where + " lies outside the grid");
        }
        if (pin.orientation < DirectionUtils::DOWN || pin.orientation > DirectionUtils::CENTER) {
            faults.push_back(where + " has orientation " + std::to_string(pin.orientation));
        }
        if (pin.colorIndex < 1 || pin.colorIndex > PALETTE_SIZE) {
            faults.push_back(where + " has colour index " + std::to_string(pin.colorIndex) +
                             " outside the palette");
        }
        if (pin.pinSize != "small" && pin.pinSize != "medium" && pin.pinSize != "large") {
            faults.push_back(where + " has pin size \"" + pin.pinSize + "\"");
        }
    }
    std::set<int> colours;
    for (const TileData& tile : level.startConfiguration) {
        colours.insert(tile.colorIndex);
    }
    for (const PinData& pin : level.pinConfiguration) {
        colours.insert(pin.colorIndex);
    }
    // Tiles and pins are pooled, so a tile of colour 9 and a pin of colour 11 count as a clash
    // too. The colours of the win layout need no place here, as they are compared with those of
    // the start further down.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{9, 11}, {10, 12}, {13, 15}, {14, 16}}) {
        if (colours.count(a) && colours.count(b)) {
            faults.push_back("uses colours " + std::to_string(a) + " and " + std::to_string(b) +
                             ", which look alike");
        }
    }
    // Boards are built from these values below, so a level with a wrong row, column or colour goes
    // no further.
    if (!faults.empty()) {
        return faults;
    }
    for (const auto& fault : pinPictureFaults(level)) {
        faults.push_back(fault);
    }

    std::vector<std::pair<int, int>> startCells;
    std::vector<std::pair<int, int>> winCells;
    // Multisets keep the number of tiles of each colour: 7, 7, 13 and 7, 13, 13 differ here, while
    // plain sets would be equal.
    std::multiset<int> startColours;
    std::multiset<int> winColours;
    for (const auto& [cell, colour] : sortedTiles(level.startConfiguration)) {
        startCells.push_back(cell);
        startColours.insert(colour);
    }
    for (const auto& [cell, colour] : sortedTiles(level.winConfiguration)) {
        winCells.push_back(cell);
        winColours.insert(colour);
    }
    if (startCells != winCells) {
        faults.push_back("startConfiguration and winConfiguration name different cells");
    }
    if (startColours != winColours) {
        faults.push_back("startConfiguration and winConfiguration hold different colours");
    }

    // An invalid_argument thrown while a board is built or played becomes one more fault of this
    // level, and those found before it are kept. The rest of the block is skipped.
    try {
        const Board start = boardOf(level, level.startConfiguration);
        const Board win = boardOf(level, level.winConfiguration);
        if (start.isComplete()) {
            faults.push_back("the start layout is already solved");
        }
        if (!win.isComplete()) {
            faults.push_back("the winConfiguration does not solve the level");
        }
        // The null test comes first, so the moves are read only when there is a solution.
        if (!solution) {
            faults.push_back("no stored solution");
        } else if (!solves(start, solution->moves)) {
            faults.push_back("the stored solution \"" + movesToText(solution->moves) +
                             "\" does not solve it");
        }
        if (!reference) {
            faults.push_back("no scoring reference");
        } else {
            // Without a stored solution there is nothing to compare with, and that fault has been
            // reported above.
            if (solution && reference->moves != static_cast<int>(solution->moves.size())) {
                faults.push_back("reference moves " + std::to_string(reference->moves) +
                                 " differ from the stored solution's " +
                                 std::to_string(solution->moves.size()));
            }
            if (reference->elapsedtime <= 0) {
                faults.push_back("reference elapsedtime is not positive");
            }
        }
        // The tutorial rules hang on the pack's exact name, so a renamed pack would no longer be
        // tested against them.
        if (pack.packName == "Initial Pack" && levelIndex <= 7) {
            for (const auto& fault : tutorialFaults(level, start, levelIndex, solution)) {
                faults.push_back(fault);
            }
        }
    } catch (const std::invalid_argument& e) {
        faults.push_back(e.what());
    }
    return faults;
}

// Returns the number of faults, so zero means that everything passed. The table goes to out and
// the faults to err. A file that cannot be read is a fault as well, and the check goes on with
// what is left.
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
    int faultCount = 0;
    // Printing and counting happen together, so the total matches the messages. The search threads
    // never call this, which is why a plain int is enough.
    auto fault = [&](const std::string& where, const std::string& what) {
        err << where << ": " << what << "\n";
        ++faultCount;
    };
    const std::string dir = options.packsDir.empty() ? std::string(".") : options.packsDir;

    std::map<std::string, SolutionRecord> solutions;
    std::map<std::string, ReferenceRecord> references;
    try {
        for (const SolutionRecord& record : solutionsFromJson(readFile(dir + "/solutions.json"))) {
            // emplace keeps the record already there, so of two solutions for one level the first
            // is used and the second only reported.
            if (!solutions.emplace(record.levelID, record).second) {
                fault(dir + "/solutions.json", "two solutions for " + record.levelID);
            }
        }
    } catch (const std::runtime_error& e) {
        // The list is read in full before the loop starts, so after an error here the map is empty
        // and levels that get as far as that test also report a missing solution.
        fault(dir + "/solutions.json", e.what());
    }
    try {
        const auto records = referencesFromJson(readFile(dir + "/scoringref"));
        if (records.size() < 2) {
            fault(dir + "/scoringref", "holds fewer than two records");
        }
        for (const ReferenceRecord& record : records) {
            if (!references.emplace(record.levelid, record).second) {
                fault(dir + "/scoringref", "two records for " + record.levelid);
            }
        }
    } catch (const std::runtime_error& e) {
        fault(dir + "/scoringref", e.what());
    }

    // One buffer serves the heading, the rows and the closing lines; snprintf cuts off whatever
    // does not fit. The column widths here must agree with those of the two row formats below.
    char line[256];
    std::snprintf(line, sizeof line, "%-14s %6s %-10s %-7s %-5s %-17s %-9s %-9s %8s %9s %9s\n", "pack",
                  "levels", "grids", "colours", "pins", "moves min/med/max", "optimal", "re-proven",
                  "solver s", "nodes", "nodes/s");
    out << line;
    // Filled by all packs together: it finds an id used twice even across packs, gives the total
    // number of levels, and shows at the end which records have no level.
    std::set<std::string> seenIds;
    const auto began = std::chrono::steady_clock::now();
    double totalSeconds = 0;
    std::uint64_t totalNodes = 0;
    // One pack: its rules, its stored solutions, and with isSearched each shortest length searched again.
    auto checkPack = [&](const PackInfo& pack, const std::map<std::string, SolutionRecord>& packSolutions,
                         const std::map<std::string, ReferenceRecord>& packReferences, bool isSearched) {
        const std::string path = dir + "/" + pack.packFile;
        std::vector<LevelData> levels;
        try {
            levels = loadPack(pack.packFile, dir);
        } catch (const std::runtime_error& e) {
            // A pack that fails to load gets no row in the table. Its ids stay unseen, so its
            // stored records are reported as belonging to unknown levels too.
            fault(path, e.what());
            return;
        }
        // Starts above the number of cells of the biggest board, so the first valid level replaces
        // it.
        int smallest = BOARD_MAX_CELLS + 1;
        int largest = 0;
        std::string smallestText;
        std::string largestText;
        int fewestColours = 1000, mostColours = 0, fewestPins = 1000, mostPins = 0;
        std::vector<int> lengths;
        int optimal = 0;
        int reproven = 0;
        std::uint64_t nodes = 0;
        std::vector<Search> searches;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const LevelData& level = levels[i];
            const std::string where = path + ", level " + std::to_string(i + 1) + " (" + level.levelID + ")";
            if (!seenIds.insert(level.levelID).second) {
                fault(where, "levelID used twice");
            }
            const auto solution = packSolutions.find(level.levelID);
            const auto reference = packReferences.find(level.levelID);
            // Points into the map, which does not change while the pack is checked.
            const SolutionRecord* stored = solution == packSolutions.end() ? nullptr : &solution->second;
            const std::vector<std::string> faults =
                levelFaults(level, pack, static_cast<int>(i) + 1, stored,
                            reference == packReferences.end() ? nullptr : &reference->second);
            for (const std::string& what : faults) {
                fault(where, what);
            }
            const int cells = level.gridRows * level.gridColumns;
            const std::string size = std::to_string(level.gridRows) + "x" + std::to_string(level.gridColumns);
            // Strict comparisons keep the first of two grids with equal area: if 3x4 comes before
            // 2x6, both of 12 cells, the row shows 3x4 alone.
            if (cells < smallest) {
                smallest = cells;
                smallestText = size;
            }
            if (cells > largest) {
                largest = cells;
                largestText = size;
            }
            std::set<int> pinColours;
            for (const PinData& pin : level.pinConfiguration) {
                pinColours.insert(pin.colorIndex);
            }
            fewestColours = std::min(fewestColours, static_cast<int>(pinColours.size()));
            mostColours = std::max(mostColours, static_cast<int>(pinColours.size()));
            fewestPins = std::min(fewestPins, static_cast<int>(level.pinConfiguration.size()));
            mostPins = std::max(mostPins, static_cast<int>(level.pinConfiguration.size()));
            // A faulty level still counts in the grid, colour and pin columns and in the number of
            // levels, but not in the move lengths or the proofs, and it is not searched.
            if (!faults.empty() || !stored) {
                continue;
            }
            const int length = static_cast<int>(stored->moves.size());
            lengths.push_back(length);
            optimal += stored->optimal;
            if (!isSearched) {
                // Each expert level takes 9 moves or more, proven by the prove command.
                if (length < 9 || !stored->optimal) {
                    fault(where, "an expert level takes 9 moves or more, proven");
                }
                continue;
            }
            // The search stops one move below the stored length: for a solution of 6 moves it
            // looks for one of 5 or fewer. Building the board needs no try block, because
            // levelFaults has built the same one without an error.
            searches.push_back({boardOf(level, level.startConfiguration), length - 1, where, {}, 0});
        }
        // Runs after the loop, so the vector has its final size before threads write into it.
        runSearches(searches, options);
        double seconds = 0;
        for (const Search& search : searches) {
            nodes += search.result.nodes;
            seconds += search.seconds;
            // Any solution found within the lower limit beats the stored one, so the good result
            // for the solver is the bad one here. NO_SOLUTION proves the stored length again. A
            // search that ends in another way adds to neither, and the re-proven column falls
            // short without a fault.
            if (search.result.status == SolveResult::Status::PROVEN_OPTIMAL) {
                fault(search.where,
                      "a shorter solution exists: \"" + movesToText(search.result.moves) + "\"");
            } else if (search.result.status == SolveResult::Status::NO_SOLUTION) {
                ++reproven;
            }
        }
        totalSeconds += seconds;
        totalNodes += nodes;
        std::sort(lengths.begin(), lengths.end());
        // The middle value is the upper one when the number of levels is even: lengths 3, 4, 6, 9
        // print as "3/6/9". The list must be sorted first.
        const std::string moves = lengths.empty() ? "-"
                                                  : std::to_string(lengths.front()) + "/" +
                                                        std::to_string(lengths[lengths.size() / 2]) + "/" +
                                                        std::to_string(lengths.back());
        const std::string grids =
            smallestText == largestText ? smallestText : smallestText + "-" + largestText;
        const std::string optimalText = std::to_string(optimal) + "/" + std::to_string(levels.size());
        const std::string reprovenText =
            isSearched ? std::to_string(reproven) + "/" + std::to_string(levels.size()) : "by prove";
        // A pack that is not searched has zero seconds, so the rate is set to 0 instead of being
        // divided.
        std::snprintf(line, sizeof line, "%-14s %6zu %-10s %-7s %-5s %-17s %-9s %-9s %8.2f %9s %9s\n",
                      pack.packName.c_str(), levels.size(), grids.c_str(),
                      span(fewestColours, mostColours).c_str(), span(fewestPins, mostPins).c_str(),
                      moves.c_str(), optimalText.c_str(), reprovenText.c_str(), seconds,
                      humanCount(static_cast<double>(nodes)).c_str(),
                      humanCount(seconds > 0 ? nodes / seconds : 0).c_str());
        out << line;
    };
    for (const PackInfo& pack : packCatalogue()) {
        checkPack(pack, solutions, references, true);
    }
    // The expert levels, when the folder holds them: the same rules and their stored solutions; the
    // proofs that nothing shorter exists take minutes a level and are the prove command's.
    std::map<std::string, SolutionRecord> expertSolutions;
    std::map<std::string, ReferenceRecord> expertReferences;
    // A folder without the expert pack is no fault. Its two maps then stay empty, and the loops
    // over them at the end do nothing.
    if (std::filesystem::exists(dir + "/" + EXPERT_PACK.packFile)) {
        const std::string solutionsFile = dir + "/expert_solutions.json";
        const std::string referencesFile = dir + "/expert_scoringref";
        try {
            for (const SolutionRecord& record : solutionsFromJson(readFile(solutionsFile))) {
                if (!expertSolutions.emplace(record.levelID, record).second) {
                    fault(solutionsFile, "two solutions for " + record.levelID);
                }
            }
        } catch (const std::runtime_error& e) {
            fault(solutionsFile, e.what());
        }
        try {
            for (const ReferenceRecord& record : referencesFromJson(readFile(referencesFile))) {
                if (!expertReferences.emplace(record.levelid, record).second) {
                    fault(referencesFile, "two records for " + record.levelid);
                }
            }
        } catch (const std::runtime_error& e) {
            fault(referencesFile, e.what());
        }
        // Passing false skips the search, so the stored mark of optimality is required instead and
        // the column reads "by prove".
        checkPack(EXPERT_PACK, expertSolutions, expertReferences, false);
        // The hint's other stored ways: each wins its level from the start within the budget.
        const std::string waysFile = dir + "/expert_ways.json";
        if (std::filesystem::exists(waysFile)) {
            try {
                // The pack is loaded a second time because checkPack keeps its levels to itself.
                std::map<std::string, LevelData> byId;
                for (const LevelData& level : loadPack(EXPERT_PACK.packFile, dir)) {
                    byId.emplace(level.levelID, level);
                }
                for (const SolutionRecord& way : solutionsFromJson(readFile(waysFile))) {
                    const auto level = byId.find(way.levelID);
                    const auto solution = expertSolutions.find(way.levelID);
                    // A way needs both the level to play on and the stored solution, whose length
                    // is its budget.
                    if (level == byId.end() || solution == expertSolutions.end()) {
                        fault(waysFile, "way for unknown level " + way.levelID);
                        continue;
                    }
                    Board board = boardOf(level->second, level->second.startConfiguration);
                    // Once false it stays false, so no later move is tested or applied. With a
                    // solution of 9 moves, a way of 10 fails before its first move, while one of 9
                    // is played to its end.
                    bool isPlayable = way.moves.size() <= solution->second.moves.size();
                    for (const Move& move : way.moves) {
                        isPlayable = isPlayable && board.canPlay(move);
                        if (isPlayable) {
                            board.apply(move);
                        }
                    }
                    // A way must be playable to its last move and leave the board complete;
                    // reaching the end unsolved is a fault too.
                    if (!isPlayable || !board.isComplete()) {
                        fault(waysFile, way.levelID + ": \"" + movesToText(way.moves) +
                                            "\" does not win within the budget");
                    }
                }
            } catch (const std::runtime_error& e) {
                fault(waysFile, e.what());
            }
        }
    }
    // The level count here is the number of distinct ids, expert levels included, while time and
    // nodes come only from the packs that were searched.
    std::snprintf(line, sizeof line, "%-14s %6zu %-10s %-7s %-5s %-17s %-9s %-9s %8.2f %9s %9s\n", "all",
                  seenIds.size(), "", "", "", "", "", "", totalSeconds,
                  humanCount(static_cast<double>(totalNodes)).c_str(),
                  humanCount(totalSeconds > 0 ? totalNodes / totalSeconds : 0).c_str());
    out << line;
    // Measured from before the first pack was loaded, so it also covers reading and rule checks.
    // With several jobs it can be less than the summed search time.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::snprintf(line, sizeof line,
                  "solver s: search time summed over levels; %.2f s on the clock with %d jobs\n", wall,
                  std::max(1, options.jobs));
    out << line;
    // The last count achievement asks for 350 levels done.
    if (seenIds.size() < 350) {
        fault(dir, "only " + std::to_string(seenIds.size()) + " levels; the achievements count up to 350");
    }
    // These loops must follow all calls of checkPack, since an id counts as unknown only when no
    // pack has named it.
    for (const auto& [id, record] : solutions) {
        if (!seenIds.count(id)) {
            fault(dir + "/solutions.json", "solution for unknown level " + id);
        }
    }
    for (const auto& [id, record] : references) {
        if (!seenIds.count(id)) {
            fault(dir + "/scoringref", "reference for unknown level " + id);
        }
    }
    for (const auto& [id, record] : expertSolutions) {
        if (!seenIds.count(id)) {
            fault(dir + "/expert_solutions.json", "solution for unknown level " + id);
        }
    }
    for (const auto& [id, record] : expertReferences) {
        if (!seenIds.count(id)) {
            fault(dir + "/expert_scoringref", "reference for unknown level " + id);
        }
    }
    out << (faultCount == 0 ? "all levels sound\n" : std::to_string(faultCount) + " faults\n");
    return faultCount;
}

}  // namespace veltis::levelgen
