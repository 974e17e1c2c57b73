// The credits file: decoded by the one decoder, then read line by line; a fault is an error
// text, never a crash.

#include <cstdint>
#include <string>

#include "game/scenes/Credit.h"
#include "json/JsonText.h"

using namespace veltis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = json::decode({reinterpret_cast<const char*>(data), size});
    if (decoded.value) {
        std::string error;
        game::parseCreditLines(*decoded.value, "assets/credits/credits_en.txt", error);
    }
    return 0;
}
