#include "WholeGame.h"

#include <fstream>
#include <sstream>

namespace veltis::game::e2e {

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

}  // namespace veltis::game::e2e
