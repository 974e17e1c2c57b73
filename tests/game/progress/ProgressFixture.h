#pragma once
// A fresh Game on the headless engine, with its own documents folder and the small packs and
// scoring reference of data/resources: initial levels 1..8 (numbers), beginner "b1".."b3",
// medium empty, hard "h1", "h2". References: 1 (10 moves, 60000 ms), 2 (5, 2000), "fast" (3, 500)
// and "r1".."r10" (10, 60000).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../PackFixtures.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"

namespace veltis::game::testing {

// The headless engine on one of the resource folders of data/.
inline engine::HeadlessOptions optionsFor(const std::string& resources) {
    engine::HeadlessOptions options;
    options.resourceDir = std::string(VELTIS_TEST_DATA_DIR) + "/" + resources;
    return options;
}

class ProgressTest : public ::testing::Test {
  protected:
    static constexpr const char* kLeaderboard = "VELTIS-LDB-TEST001";
    static constexpr const char* kProbe = "http://127.0.0.1:9/";

    explicit ProgressTest(const std::string& resources = "resources")
        : headless_(optionsFor(resources)), game_(makeGame()) {}

    Game& game() { return *game_; }
    engine::Headless& headless() { return headless_; }
    const std::vector<std::string>& logLines() const { return logLines_; }

    // A new Game on the same documents, as at the next start of the application.
    void restart() { game_ = makeGame(); }

    std::filesystem::path document(const std::string& name) const { return headless_.documentsDir() / name; }
    void writeDocument(const std::string& name, const std::string& text) const {
        std::ofstream(document(name), std::ios::binary) << text;
    }
    std::string readDocument(const std::string& name) const {
        std::ifstream in(document(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> documentNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(headless_.documentsDir())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Makes the pack current at the given 1-based level.
    void playLevel(const std::shared_ptr<GamePack>& pack, int index) {
        game().navigator.currentPack = pack;
        game().navigator.currentLevel = pack->levels.at(static_cast<std::size_t>(index - 1));
        game().navigator.currentLevelIndex = index;
    }

  private:
    std::unique_ptr<Game> makeGame() {
        return std::make_unique<Game>(headless_.engine(), GameSettings{kLeaderboard, kProbe},
                                      [this](const std::string& line) { logLines_.push_back(line); });
    }

    engine::Headless headless_;
    std::vector<std::string> logLines_;
    std::unique_ptr<Game> game_;
};

}  // namespace veltis::game::testing
