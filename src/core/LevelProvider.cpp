#include "core/LevelProvider.h"

#include "core/FatalError.h"
#include "core/JsonFile.h"
#include "json/JsonText.h"

namespace veltis::LevelProvider {

std::vector<std::shared_ptr<GameLevel>> levelMatchingPack(const std::string& fileName,
                                                          const std::filesystem::path& baseDirectory) {
    const std::string kind = "Pack file";
    const nlohmann::json document = JsonFile::read(baseDirectory, fileName, kind);
    const std::string named = kind + " \"" + fileName + "\"";
    if (!document.is_array()) {
        stopGame(named + " does not hold an array of levels");
    }
    std::vector<std::shared_ptr<GameLevel>> levels;
    levels.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        const std::string level = named + ": level " + std::to_string(i + 1);
        if (!document[i].is_object()) {
            stopGame(level + " is not an object");
        }
        try {
            levels.push_back(std::make_shared<GameLevel>(GameLevel::deserialize(document[i])));
        } catch (const FatalError& e) {
            stopGame(level + ": " + e.what());
        } catch (const nlohmann::json::exception& e) {
            stopGame(level + ": " + json::withoutExceptionTag(e.what()));
        }
    }
    return levels;
}

}  // namespace veltis::LevelProvider
