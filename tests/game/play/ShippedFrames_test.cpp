// Every shipped level as the window draws it: its first frame, and frames of the first move of its
// stored solution (mid-slide, the front tile coming back, the lighting growing, the board at
// rest), each compared with the picture kept in data/shipped_frames.txt as a hash of its pixels.
// A change to how the play scene works inside must leave every one of them as it was. After a
// change meant to be seen, write the file again with VELTIS_WRITE_FRAMES=1 and look at the
// pictures (VELTIS_PICTURE_DIR) before keeping it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "SceneFixture.h"
#include "core/Board.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"
#include "game/progress/SolutionsFile.h"

namespace veltis::game::testing {
namespace {

constexpr const char* kFramesFile = VELTIS_TEST_DATA_DIR "/shipped_frames.txt";

class ShippedFrames : public PlaySceneTest {
  public:
    ShippedFrames() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

  protected:
    // The screen at the content's own size (one pixel a unit), as a 64-bit FNV-1a of its pixels.
    std::string frameHash(const std::string& name) {
        canvas.draw(h->backend().lastPicture(), e().content(), true);
        if (const char* dir = std::getenv("VELTIS_PICTURE_DIR")) {
            std::string file = name;
            std::replace(file.begin(), file.end(), '/', '-');
            EXPECT_TRUE(canvas.savePng(std::filesystem::path(dir) / (file + ".png")));
        }
        std::uint64_t hash = 14695981039346656037ull;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const engine::sdl::Rgba p = canvas.pixel(x, y);
                for (const std::uint8_t byte : {p.r, p.g, p.b}) {
                    hash = (hash ^ byte) * 1099511628211ull;
                }
            }
        }
        std::ostringstream text;
        text << std::hex << hash;
        return text.str();
    }

    engine::sdl::Fonts fonts{VELTIS_ASSETS_DIR "/.."};
    engine::sdl::Canvas canvas{320, 480, fonts};
};

std::map<std::string, std::string> storedFrames() {
    std::map<std::string, std::string> frames;
    std::ifstream in(kFramesFile);
    std::string key, hash;
    while (in >> key >> hash) {
        frames[key] = hash;
    }
    return frames;
}

TEST_F(ShippedFrames, EveryLevelDrawsAsItDidBefore) {
    ASSERT_TRUE(canvas.isReady());
    std::map<std::string, std::string> solutions;
    SolutionsFile::forEach(e().store(), [&](const SolutionsFile::Entry& entry) {
        if (entry.levelID.is_string()) {
            solutions[entry.levelID.get<std::string>()] = entry.moves;
        }
        return true;
    });
    ASSERT_FALSE(solutions.empty());

    std::map<std::string, std::string> drawn;
    for (const auto& pack : nav().getPackList()) {
        for (std::size_t i = 0; i < pack->levels.size(); ++i) {
            const std::string id = pack->levels[i]->levelID->get<std::string>();
            enterLevel(pack->packName, static_cast<int>(i) + 1);
            const auto frame = [&](const char* when) {
                const std::string key = id + "/" + when;
                drawn[key] = frameHash(key);
            };
            // The pins have come in.
            h->advance(1500);
            frame("first");
            const auto moves = movesFromText(solutions[id]);
            ASSERT_TRUE(moves && !moves->empty()) << id;
            const Move& move = moves->front();
            const GameTile* onLine = nullptr;
            for (const GameTile& tile : state().grid.tiles) {
                if ((move.isRow ? tile.tileRow : tile.tileColumn) == move.index) {
                    onLine = &tile;
                    break;
                }
            }
            ASSERT_NE(onLine, nullptr) << id;
            swipeCell(onLine->tileRow, onLine->tileColumn, move.direction);
            frame("sliding");
            h->advance(120);
            frame("coming-back");
            rest();
            h->advance(200);
            frame("lighting");
            h->advance(1500);
            frame("at-rest");
            e().scenes().gotoScene("GameHome");
            e().scenes().removeScene("proto");
        }
    }

    if (std::getenv("VELTIS_WRITE_FRAMES")) {
        std::ofstream out(kFramesFile);
        for (const auto& [key, hash] : drawn) {
            out << key << ' ' << hash << '\n';
        }
        GTEST_SKIP() << "wrote " << drawn.size() << " frames to " << kFramesFile;
    }
    const auto stored = storedFrames();
    EXPECT_EQ(stored.size(), drawn.size()) << "frames kept and drawn";
    int differing = 0;
    for (const auto& [key, hash] : drawn) {
        const auto kept = stored.find(key);
        if (kept == stored.end() || kept->second != hash) {
            ADD_FAILURE() << key << " draws otherwise than before";
            if (++differing == 20) {
                break;
            }
        }
    }
}

}  // namespace
}  // namespace veltis::game::testing
