/*
 * Stateless helpers over files on disk and the engine's live scenes: each call reads its source
 * afresh.
 */
#include "WholeGame.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace veltis::game::e2e {

// Binary mode keeps the bytes as stored; a file that cannot be opened gives an empty string, not
// an error.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void removeGameScenes(engine::Engine& engine) {
    for (const std::string& name : engine.scenes().liveSceneNames()) {
        if (engine.scenes().scene(name)) {
            engine.scenes().removeScene(name);
        }
    }
}

std::map<std::string, std::string> storedSolutions() {
    std::map<std::string, std::string> solutions;
    for (const char* file : {"/packs/solutions.json", "/packs/expert_solutions.json"}) {
        std::ifstream in(std::string(VELTIS_ASSETS_DIR) + file);
        // A missing or malformed file makes the parse throw. The expert file is read second, so
        // its entry wins for a repeated id.
        for (const auto& entry : nlohmann::json::parse(in)) {
            solutions[entry["levelID"].get<std::string>()] = entry["moves"].get<std::string>();
        }
    }
    return solutions;
}

}  // namespace veltis::game::e2e
