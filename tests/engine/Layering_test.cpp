// The engine stays a platform: no game or puzzle code, and SDL and curl only inside the
// .cpp files of their own backends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(Layering, EngineIncludesNoGameNoCoreAndKeepsSdlAndCurlInTheirBackends) {
    const fs::path engine =
        fs::path(VELTIS_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "src" / "engine";
    ASSERT_TRUE(fs::exists(engine / "Engine.h"));
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(engine)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") {
            continue;
        }
        ++files;
        const std::string rel = fs::relative(entry.path(), engine).generic_string();
        const bool isSource = ext == ".cpp";
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) {
                continue;
            }
            const std::string header = m[1];
            EXPECT_NE(header.rfind("game/", 0), 0u) << rel << ": " << header;
            EXPECT_NE(header.rfind("core/", 0), 0u) << rel << ": " << header;
            if (header.rfind("SDL", 0) == 0) {
                EXPECT_TRUE(isSource && (rel.rfind("sdl/", 0) == 0 || rel.rfind("web/", 0) == 0))
                    << rel << ": " << header;
            }
            if (header.rfind("emscripten", 0) == 0) {
                EXPECT_TRUE(isSource && rel.rfind("web/", 0) == 0) << rel << ": " << header;
            }
            if (header.rfind("curl/", 0) == 0) {
                EXPECT_TRUE(isSource && rel.rfind("net/", 0) == 0) << rel << ": " << header;
            }
        }
    }
    EXPECT_GT(files, 20);
}
