/*
 * Runs the end of an attempt as a chain of delayed steps. win records the result at once,
 * afterWinPause chooses between the tutorial and the win screen 500 ms later, and showWinScreen
 * follows after another 500 ms; checkNoMoreMoves has a single delayed step. Both ends set the
 * phase to Ending and stop listening first, so the board rests while the timers run. The actions
 * given to the overlays then start play again or leave the scene.
 */
#include "game/scenes/play/PlayLevelEnd.h"

#include "game/scenes/GameOverLayer.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/PlayCues.h"
#include "game/scenes/play/PlayLighting.h"
#include "game/scenes/play/proto.h"

namespace veltis::game::PlayLevelEnd {

namespace {

// An action for an overlay or a timer that does nothing once the scene is gone.
template <typename F>
std::function<void()> onScene(proto& scene, F action) {
    // A shared pointer here would keep the scene alive for as long as an overlay or timer holds
    // the action.
    const auto self = scene.weak_from_this();
    return [self, action] {
        if (const auto live = self.lock()) {
            action(*live);
        }
    };
}

void later(proto& scene, double ms, std::function<void()> action) {
    // The handle is stored in endTimers, so a step still waiting can be reached through the state.
    scene.state().endTimers.push_back(scene.game().engine.performWithDelay(ms, std::move(action)));
}

// The scene a won tutorial level hands over to, for levels 1 to 3.
const char* tutorialPageAfter(int levelIndex) {
    switch (levelIndex) {
        case 1:
            return "TutorialLayer3";
        case 2:
            return "TutorialLayer5";
        case 3:
            return "TutorialLayer4";
        default:
            // Null means that no page follows, and the next level starts in this same scene.
            return nullptr;
    }
}

void showWinScreen(proto& scene, double elapsedMs, bool moveShown) {
    Game& g = scene.game();
    PlayCues::stopAll(scene.state());
    PlayControls::setHudVisible(scene, false);
    LevelSession::endTutorial(g.navigator);
    scene.takeSession();
    engine::OverlayOptions options;
    options.isModal = true;
    options.time = kStatsShowMs;
    GameStats::Params params;
    // movesMade still stands in the state, while moveShown has been cleared by win and so arrives
    // as an argument, like the time measured there.
    params.moves = scene.state().movesMade;
    params.elapsedtime = elapsedMs;
    params.moveShown = moveShown;
    params.resumeFunction = onScene(scene, resumeFunction);
    params.refreshFunction = onScene(scene, refreshFunction);
    params.quitFunction = onScene(scene, quitFunction);
    options.params = params.toSceneParams();
    g.engine.scenes().showOverlay(GameStats::NAME, std::move(options));
    // Counted from the opening of the overlay: it takes 250 ms to come in, so the chime sounds 250
    // ms after that, about 1500 ms after the win.
    later(scene, kEndPauseMs, onScene(scene, [](proto& live) {
              engine::PlayOptions chime;
              chime.channel = kChimeChannel;
              live.game().engine.audio().play(live.chime(), chime);
          }));
}

void afterWinPause(proto& scene, double elapsedMs, bool moveShown) {
    Game& g = scene.game();
    // Back presses are ignored from win up to this point only.
    g.backNavigation.ignoreBackPress(false);
    const auto& nav = g.navigator;
    // The index is copied before nextLevel moves the navigator on, because the page belongs to the
    // level just won. With no current level it is 0, which has no page.
    const int index = nav.currentLevelIndex.value_or(0);
    if (scene.session().goesOnAfterWin(nav)) {
        if (const char* page = tutorialPageAfter(index)) {
            PlayState& s = scene.state();
            for (std::size_t pin = 0; pin < s.pins.size(); ++pin) {
                PlayLighting::hidePinLink(s, pin);
            }
            g.navigator.nextLevel();
            scene.stopListening();
            engine::SceneOptions options;
            options.effect = engine::SceneEffect::Fade;
            options.time = kTutorialFadeMs;
            options.params.data["shouldGotoSetting"] = false;
            g.engine.scenes().gotoScene(page, std::move(options));
        } else {
            // A tutorial level without a page goes straight on, about 1500 ms after the win: 500
            // for the first pause and 1000 here.
            later(scene, kTutorialNextLevelMs, onScene(scene, resumeFunction));
        }
        return;
    }
    g.achievements.dispatchAchievementIfNecessary();
    later(scene, kEndPauseMs,
          onScene(scene, [elapsedMs, moveShown](proto& live) { showWinScreen(live, elapsedMs, moveShown); }));
}

// Brings back the buttons after an overlay or a tutorial step. A guided level keeps them hidden
// unless its session shows the HUD.
void showControlsUnlessGuided(proto& scene, bool withHud) {
    if (scene.isGuidedLevel() && !scene.session().showsHudOnGuidedLevel()) {
        return;
    }
    PlayState& s = scene.state();
    s.menuButton->isVisible = true;
    s.restartButton->isVisible = true;
    if (withHud) {
        PlayControls::setHudVisible(scene, true);
    }
    PlayControls::updateSkipButtons(scene);
}

}  // namespace

void win(proto& scene) {
    Game& g = scene.game();
    PlayState& s = scene.state();
    g.backNavigation.ignoreBackPress(true);
    // Set before the timers start, so the phase already tells of the end during the pauses.
    s.phase = PlayPhase::Ending;
    g.unlockedLevels.unlockNextLevel();
    scene.stopListening();
    if (scene.isGuidedLevel()) {
        scene.tutorial().reset(scene.view(), s.tutorialGroup);
    }
    // Measured here, so the pauses before the win screen do not count as playing time.
    const double elapsedMs = g.engine.systemTimeMs() - s.startTime;
    // The flag is copied first because it is cleared below, while recordWin and the win screen
    // still need its value.
    const bool moveShown = s.moveShown;
    scene.session().recordWin(g.scoring, g.daily, *s.level, s.movesMade, elapsedMs, moveShown);
    s.moveShown = false;
    // Comes after the unlock and the record, so that both are in place when the sync runs.
    g.progressSync.syncSoon();
    if (!scene.session().goesOnAfterWin(g.navigator)) {
        PlayCues::playWinMoment(s);
    }
    later(scene, kEndPauseMs,
          onScene(scene, [elapsedMs, moveShown](proto& live) { afterWinPause(live, elapsedMs, moveShown); }));
}

bool checkNoMoreMoves(proto& scene) {
    PlayState& s = scene.state();
    // While moves are left nothing changes. Once they are used up the end is already under way
    // when this returns true, though the overlay opens later.
    if (s.movesLeft > 0) {
        return false;
    }
    s.phase = PlayPhase::Ending;
    scene.stopListening();
    if (scene.isGuidedLevel()) {
        scene.tutorial().cancelAnimation();
    }
    later(scene, kEndPauseMs, onScene(scene, [](proto& live) {
              engine::OverlayOptions options;
              options.time = kGameOverShowMs;
              options.params = GameOverLayer::Params{onScene(live, restartAfterNoMoreMoves)}.toSceneParams();
              live.game().engine.scenes().showOverlay(GameOverLayer::NAME, std::move(options));
          }));
    return true;
}

void resumeFunction(proto& scene) {
    Game& g = scene.game();
    // The navigator has to step before the scene takes the current level, or the level just won
    // would come up again.
    g.navigator.nextLevel();
    scene.takeCurrentLevel();
    scene.view().alpha = 1;
    scene.didPressRefresh();
    scene.startListening();
    showControlsUnlessGuided(scene, false);
}

void refreshFunction(proto& scene) {
    scene.didPressRefresh();
    scene.startListening();
    // showWinScreen has hidden the HUD, so playing the same level again asks for it back.
    showControlsUnlessGuided(scene, true);
}

void quitFunction(proto& scene) {
    scene.stopListening();
    scene.leavePlayScene(false);
}

void restartAfterNoMoreMoves(proto& scene) {
    // This action closes its own overlay before the board is reset; the win screen's actions here
    // close none.
    scene.game().engine.scenes().hideOverlay();
    scene.didPressRefresh();
    PlayControls::updateSkipButtons(scene);
    scene.startListening();
}

}  // namespace veltis::game::PlayLevelEnd
