// The layers call only downwards: the engine stays a platform (no game or puzzle code, SDL,
// emscripten and curl only inside the .cpp files of their own backends), the puzzle core
// knows no engine, and the game reaches the platform through the engine's interfaces, the
// backends being picked only by the start-up wiring.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(VELTIS_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "src";

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Calls check(relative path, is a .cpp, included header) for every include under the folder;
// returns how many files it read.
int forEachInclude(const fs::path& root,
                   const std::function<void(const std::string&, bool, const std::string&)>& check) {
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") {
            continue;
        }
        ++files;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include)) {
                check(rel, ext == ".cpp", m[1]);
            }
        }
    }
    return files;
}

bool isPlatformHeader(const std::string& header) {
    return startsWith(header, "SDL") || startsWith(header, "curl/") || startsWith(header, "emscripten");
}

}  // namespace

TEST(Layering, EngineIncludesNoGameNoCoreAndKeepsPlatformHeadersInTheirBackends) {
    ASSERT_TRUE(fs::exists(kSrc / "engine" / "Engine.h"));
    // Platform header prefix, and the backend folders whose .cpp files alone may include it.
    const struct {
        const char* header;
        std::vector<const char*> folders;
    } allowed[] = {
        {"SDL", {"sdl/", "web/"}},
        {"emscripten", {"web/"}},
        {"curl/", {"net/"}},
    };
    const int files = forEachInclude(kSrc / "engine",
                                     [&](const std::string& rel, bool isSource, const std::string& header) {
                                         EXPECT_FALSE(startsWith(header, "game/")) << rel << ": " << header;
                                         EXPECT_FALSE(startsWith(header, "core/")) << rel << ": " << header;
                                         for (const auto& rule : allowed) {
                                             if (startsWith(header, rule.header)) {
                                                 bool inBackend = false;
                                                 for (const char* folder : rule.folders) {
                                                     inBackend = inBackend || startsWith(rel, folder);
                                                 }
                                                 EXPECT_TRUE(isSource && inBackend) << rel << ": " << header;
                                             }
                                         }
                                     });
    EXPECT_GT(files, 20);
}

TEST(Layering, CoreKnowsNoEngineNorGame) {
    const int files =
        forEachInclude(kSrc / "core", [](const std::string& rel, bool, const std::string& header) {
            EXPECT_FALSE(startsWith(header, "engine/")) << rel << ": " << header;
            EXPECT_FALSE(startsWith(header, "game/")) << rel << ": " << header;
            EXPECT_FALSE(isPlatformHeader(header)) << rel << ": " << header;
        });
    EXPECT_GT(files, 5);
}

TEST(Layering, GameReachesThePlatformOnlyThroughTheEngineAndTheStartUpWiring) {
    // The start-up wiring picks a backend; every other game file sees the engine's interfaces.
    const std::vector<std::string> wiring = {"App.h",          "App.cpp",  "DesktopApp.h",
                                             "DesktopApp.cpp", "WebApp.h", "WebApp.cpp"};
    const int files = forEachInclude(kSrc / "game", [&](const std::string& rel, bool,
                                                        const std::string& header) {
        EXPECT_FALSE(isPlatformHeader(header)) << rel << ": " << header;
        const bool isBackend = startsWith(header, "engine/sdl/") || startsWith(header, "engine/web/") ||
                               startsWith(header, "engine/net/") || startsWith(header, "engine/headless/");
        if (isBackend) {
            EXPECT_NE(std::find(wiring.begin(), wiring.end(), rel), wiring.end()) << rel << ": " << header;
        }
    });
    EXPECT_GT(files, 20);
}
