#include "core/JsonFile.h"

#include "core/FatalError.h"
#include "json/JsonText.h"

namespace veltis::JsonFile {

nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind) {
    const std::string named = kind + " \"" + fileName + "\"";
    auto file = json::readFile(baseDirectory / fileName);
    if (!file.text) {
        stopGame(named + " " + (file.fault.empty() ? "is missing" : file.fault));
    }
    auto decoded = json::decode(*file.text);
    if (!decoded.value) {
        stopGame(named + " " + decoded.fault);
    }
    return std::move(*decoded.value);
}

}  // namespace veltis::JsonFile
