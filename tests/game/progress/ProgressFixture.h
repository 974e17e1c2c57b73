#pragma once
// A fresh Game on the headless engine, with its own documents folder and the small packs and
// scoring reference of data/resources: initial levels 1..8 (numbers), beginner "b1".."b3",
// medium empty, hard "h1", "h2". References: 1 (10 moves, 60000 ms), 2 (5, 2000), "fast" (3, 500)
// and "r1".."r10" (10, 60000).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../PackFixtures.h"
#include "GameHarness.h"

namespace veltis::game::testing {

// The headless engine on one of the resource folders of data/.
inline engine::HeadlessOptions optionsFor(const std::string& resources) {
    return GameHarness::folder(VELTIS_TEST_DATA_DIR "/" + resources);
}

class ProgressTest : public ::testing::Test {
  protected:
    static constexpr const char* kLeaderboard = GameHarness::kLeaderboard;
    static constexpr const char* kProbe = GameHarness::kProbe;

    explicit ProgressTest(const std::string& resources = "resources") : harness_(optionsFor(resources)) {
        harness_.makeGame();
    }

    Game& game() { return harness_.game(); }
    engine::Headless& headless() { return harness_.headless(); }
    const std::vector<std::string>& logLines() const { return harness_.diagnostics(); }

    // A new Game on the same documents, as at the next start of the application.
    void restart() { harness_.makeGame(); }

    std::filesystem::path document(const std::string& name) const { return harness_.document(name); }
    void writeDocument(const std::string& name, const std::string& text) const {
        harness_.writeDocument(name, text);
    }
    std::string readDocument(const std::string& name) const { return harness_.readDocument(name); }
    std::vector<std::string> documentNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(document(""))) {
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
    GameHarness harness_;
};

}  // namespace veltis::game::testing
