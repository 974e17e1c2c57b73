/*
 * Loads a JSON resource in two steps, reading the text and then decoding it, and stops the game if
 * either yields nothing. The shorter read forwards to the longer one with an empty callback.
 */
#include "core/JsonFile.h"

#include "core/FatalError.h"
#include "json/JsonText.h"

namespace veltis::JsonFile {

nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind) {
    return read(baseDirectory, fileName, kind, nullptr);
}

nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind, const nlohmann::json::parser_callback_t& keep) {
    const std::string named = kind + " \"" + fileName + "\"";
    auto file = json::readFile(baseDirectory / fileName);
    if (!file.text) {
        // An empty fault text is reported as a missing file.
        stopGame(named + " " + (file.fault.empty() ? "is missing" : file.fault));
    }
    auto decoded = json::decode(*file.text, keep);
    if (!decoded.value) {
        stopGame(named + " " + decoded.fault);
    }
    return std::move(*decoded.value);
}

}  // namespace veltis::JsonFile
