/*
 * Turns a pack file into level records while it is still being parsed: the callback handed to
 * JsonFile::read builds a GameLevel from each array element and then discards its JSON, so a large
 * pack never sits in memory as a whole document.
 */
#include "core/LevelProvider.h"

#include "core/FatalError.h"
#include "core/JsonFile.h"
#include "json/JsonText.h"

namespace veltis::LevelProvider {

std::vector<std::shared_ptr<GameLevel>> levelMatchingPack(const std::string& fileName,
                                                          const std::filesystem::path& baseDirectory) {
    const std::string kind = "Pack file";
    const std::string named = kind + " \"" + fileName + "\"";
    std::vector<std::shared_ptr<GameLevel>> levels;
    std::size_t count = 0;
    using Event = nlohmann::json::parse_event_t;
    // Each level becomes its record as soon as it is parsed, and its JSON is dropped then.
    const auto keep = [&](int depth, Event event, nlohmann::json& parsed) {
        // Stopped at once, because the members of a top-level object are at depth 1 as well and
        // would be taken for levels.
        if (depth == 0 && event == Event::object_start) {
            stopGame(named + " does not hold an array of levels");
        }
        const bool isElementEnd =
            depth == 1 && (event == Event::object_end || event == Event::array_end || event == Event::value);
        // Keys and nested values are kept, as the level is built from them when its object ends.
        if (!isElementEnd) {
            return true;
        }
        const std::string level = named + ": level " + std::to_string(++count);
        if (!parsed.is_object()) {
            stopGame(level + " is not an object");
        }
        try {
            levels.push_back(std::make_shared<GameLevel>(GameLevel::deserialize(parsed)));
        } catch (const FatalError& e) {
            stopGame(level + ": " + e.what());
        } catch (const nlohmann::json::exception& e) {
            stopGame(level + ": " + json::withoutExceptionTag(e.what()));
        }
        // The document is left an empty array, which still passes the check below.
        return false;
    };
    const nlohmann::json document = JsonFile::read(baseDirectory, fileName, kind, keep);
    if (!document.is_array()) {
        stopGame(named + " does not hold an array of levels");
    }
    return levels;
}

}  // namespace veltis::LevelProvider
