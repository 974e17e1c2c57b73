/*
 * Writes small boards as text and plays them frame by frame on a headless engine. Rows of
 * characters become level JSON, which is deserialized and handed to load(); that builds a fresh
 * play state on one shared view group. A frame listener then steps slides and pin lighting while
 * settle() advances the clock, and board() turns the tile records back into characters for
 * comparison. A test must call load() before anything that reads the state.
 */
#include "BoardFixture.h"

#include <nlohmann/json.hpp>

#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayLighting.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {

namespace {

// Rows and columns are written 1-based, and '.' yields no entry at all, so {"1.2"} gives two
// tiles, at columns 1 and 3.
nlohmann::json layoutOf(const std::vector<std::string>& rows) {
    nlohmann::json tiles = nlohmann::json::array();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] != '.') {
                tiles.push_back({{"row", r + 1}, {"col", c + 1}, {"colorIndex", colorOf(rows[r][c])}});
            }
        }
    }
    return tiles;
}

}  // namespace

// Letters sort after digits in ASCII, so one comparison splits the ranges: '7' gives 7, 'a' gives
// 10 and 'j' gives 19. Other characters are not rejected.
int colorOf(char cell) {
    return cell >= 'a' ? cell - 'a' + 10 : cell - '0';
}

char letterOf(int colorIndex) {
    return colorIndex >= 10 ? static_cast<char>('a' + colorIndex - 10) : static_cast<char>('0' + colorIndex);
}

GameLevel levelOf(const std::vector<std::string>& rows, const std::vector<PinAt>& pins,
                  const std::vector<std::string>& winRows) {
    nlohmann::json level;
    level["levelID"] = "test-level";
    level["gridRows"] = rows.size();
    // The width comes from the first row alone, while layoutOf() walks each row to its own length,
    // so give all rows the same width.
    level["gridColumns"] = rows.empty() ? 0 : rows.front().size();
    level["startConfiguration"] = layoutOf(rows);
    // Without winRows the start layout doubles as the win layout.
    level["winConfiguration"] = layoutOf(winRows.empty() ? rows : winRows);
    nlohmann::json pinList = nlohmann::json::array();
    for (const PinAt& pin : pins) {
        pinList.push_back({{"colorIndex", pin.colorIndex},
                           {"gridRow", pin.row},
                           {"gridCol", pin.col},
                           {"orientation", pin.orientation},
                           {"pinSize", "small"}});
    }
    level["pinConfiguration"] = pinList;
    return GameLevel::deserialize(level);
}

engine::HeadlessOptions BoardTest::options() {
    engine::HeadlessOptions options;
    options.resourceDir = VELTIS_ASSETS_DIR "/..";
    return options;
}

BoardTest::BoardTest() : h(options()) {
    view = e().newGroup(&e().stage());
}

BoardTest::~BoardTest() {
    // The listener captures this, so it is taken off while the engine and the state still exist.
    // It is absent if load() never ran.
    if (frame_) {
        e().removeFrameListener(*frame_);
    }
}

void BoardTest::load(const GameLevel& level, int moveBudget) {
    PlayHooks hooks;
    hooks.playSound = [this](const std::string& key) { sounds.push_back(key); };
    hooks.ignoreBackPress = [this](bool flag) { backKeyIgnored.push_back(flag); };
    state = std::make_shared<PlayState>(e(), colors, *view, hooks);
    state->level = std::make_shared<GameLevel>(level);
    state->playMode = "play";
    state->showsSymbols = showsSymbols;
    state->moveBudget = moveBudget;
    state->movesLeft = moveBudget;
    PlayLayout::layoutGrid(*state);
    PlayLayout::buildTiles(*state);
    PlayLayout::buildPins(*state);
    state->phase = PlayPhase::Idle;
    // Registered once only: the callback looks up state on every frame, so a second load() is
    // served by the same listener instead of being stepped twice.
    if (!frame_) {
        frame_ = e().addFrameListener([this](const engine::FrameEvent&) {
            PlayState& s = *state;
            // One branch runs per frame, so a slide that ends in Lighting gets its first pin
            // update on the next frame.
            if (s.phase == PlayPhase::Sliding && !s.pendingTiles.empty()) {
                PlayMoves::stepMoveAnimation(s);
            } else if (s.phase == PlayPhase::Lighting) {
                ++pinUpdates;
                PlayLighting::updatePins(s);
            }
        });
    }
}

std::vector<std::string> BoardTest::board() const {
    const Grid& g = state->grid;
    std::vector<std::string> rows(static_cast<std::size_t>(g._rows),
                                  std::string(static_cast<std::size_t>(g._columns), '.'));
    for (const GameTile& t : g.tiles) {
        if (t.tileRow >= 1 && t.tileRow <= g._rows && t.tileColumn >= 1 && t.tileColumn <= g._columns) {
            rows[static_cast<std::size_t>(t.tileRow - 1)][static_cast<std::size_t>(t.tileColumn - 1)] =
                letterOf(t.colorIndex);
        }
    }
    return rows;
}

engine::Point BoardTest::cellCentre(int row, int column) const {
    const ScreenPosition p = PlayLayout::cellPosition(*state, row, column);
    return {p.x, p.y};
}

bool BoardTest::swipeOn(int row, int column, int direction, bool isModeTutorial) {
    const engine::Point p = cellCentre(row, column);
    return PlayMoves::didSwipeBoard(*state, p.x, p.y, direction, isModeTutorial);
}

void BoardTest::settle() {
    // A frame runs before the first check, so even a resting board advances by one.
    for (int i = 0; i < 60; ++i) {
        h.advanceFrames(1);
        if (PlayMoves::isSettled(*state)) {
            return;
        }
    }
    // FAIL() leaves only this method; the calling test goes on with the failure recorded.
    FAIL() << "the board did not come to rest";
}

std::size_t BoardTest::tileAt(int row, int column) const {
    const auto index = state->grid.tileIndexAt(row, column);
    EXPECT_TRUE(index.has_value()) << "no tile on " << row << "," << column;
    // A missing tile records a failure and yields 0, so the caller carries on with the first
    // index.
    return index.value_or(0);
}

int BoardTest::countSounds(const std::string& key) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), key));
}

}  // namespace veltis::game::testing
