#include "WholeGame.h"

#include <fstream>
#include <sstream>

namespace veltis::game::e2e {

namespace {

const char* const kSceneNames[] = {"splash",         "GameHome",        "GameSetting",       "Credit",
                                   "PackSelection",  "LevelSelection2", "GameStats",         "GameOverLayer",
                                   "HintLayer",      "proto",           "GameTutorialIntro", "TutorialLayer1",
                                   "TutorialLayer2", "TutorialLayer3",  "TutorialLayer4",    "TutorialLayer5",
                                   "TutorialLayer6", "MoreGameScene"};

}  // namespace

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void removeGameScenes(engine::Engine& engine) {
    for (const char* name : kSceneNames) {
        if (engine.scenes().scene(name)) {
            engine.scenes().removeScene(name);
        }
    }
}

}  // namespace veltis::game::e2e
