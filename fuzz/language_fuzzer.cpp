// A language file among the resources: a broken one is skipped with a line on stderr, never a
// stop or a crash, and the texts of the others still load.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Scratch.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/toolkit/TextHelper.h"

using namespace veltis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch;
    static const std::filesystem::path languages = [] {
        const auto dir = scratch.documents().parent_path() / "resources" / "assets" / "languages";
        std::filesystem::create_directories(dir);
        scratch.write(dir / "languages.language",
                      R"(["assets/languages/fuzzed.json", "assets/languages/fr.json"])");
        scratch.write(dir / "fr.json", R"({"name": "fr", "strings": {"kept": "oui"}})");
        return dir;
    }();
    static engine::HeadlessBackend backend(engine::DeviceInfo{});
    static engine::Engine engine(
        backend, engine::EngineConfig{engine::Directories{languages.parent_path().parent_path(),
                                                          scratch.documents(), scratch.caches()}});
    scratch.write(languages / "fuzzed.json", {reinterpret_cast<const char*>(data), size});
    game::TextHelper texts(engine);
    fuzz::Scratch::quietly([&] { texts.init(); });
    if (texts.dictionary.getString("kept", "fr") != "oui") {
        std::abort();  // a broken file took another language with it
    }
    return 0;
}
