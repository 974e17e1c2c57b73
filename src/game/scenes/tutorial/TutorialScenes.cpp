/*
 * Gives the scene manager one factory for each tutorial page, under the name that page is reached
 * by. No page is built at registration; make_shared runs only when the manager calls the factory.
 */
#include "game/scenes/tutorial/TutorialScenes.h"

#include <memory>

#include "game/scenes/tutorial/GameTutorialIntro.h"
#include "game/scenes/tutorial/TutorialLayer1.h"
#include "game/scenes/tutorial/TutorialLayer2.h"
#include "game/scenes/tutorial/TutorialLayer3.h"
#include "game/scenes/tutorial/TutorialLayer4.h"
#include "game/scenes/tutorial/TutorialLayer5.h"
#include "game/scenes/tutorial/TutorialLayer6.h"

namespace veltis::game {

namespace {

// Page must be constructible from a Game& alone and fit what registerScene accepts.
template <typename Page>
void add(engine::SceneManager& scenes, const char* name, Game& game) {
    // The factory keeps a reference to game, not a copy, so game has to outlive the registrations.
    scenes.registerScene(name, [&game] { return std::make_shared<Page>(game); });
}

}  // namespace

void registerTutorialScenes(engine::Engine& engine, Game& game) {
    auto& scenes = engine.scenes();
    add<GameTutorialIntro>(scenes, "GameTutorialIntro", game);
    add<TutorialLayer1>(scenes, "TutorialLayer1", game);
    add<TutorialLayer2>(scenes, "TutorialLayer2", game);
    add<TutorialLayer3>(scenes, "TutorialLayer3", game);
    add<TutorialLayer4>(scenes, "TutorialLayer4", game);
    add<TutorialLayer5>(scenes, "TutorialLayer5", game);
    add<TutorialLayer6>(scenes, "TutorialLayer6", game);
}

}  // namespace veltis::game
