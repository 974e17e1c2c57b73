/*
 * Starts two independent sequences in create: the text lines run through a fade-in and a delayed
 * fade-out, while one timer calls leave without waiting for those fades. Both go through managers
 * this scene owns, so destroy can cancel callbacks that still hold this.
 */
#include "game/scenes/splash.h"

#include "game/scenes/ShellScenes.h"

namespace veltis::game {

namespace {

constexpr const char* LINE_KEYS[] = {"comment1", "comment2", "comment3", "author"};
constexpr double LINE_HEIGHTS[] = {0.40, 0.45, 0.50, 0.55};

}  // namespace

splash::splash(Game& game)
    : game_(game),
      timers_(TimerManager::create(game.engine.timers())),
      transitions_(game.engine.transitions()) {}

void splash::create(const engine::SceneEvent&) {
    auto& engine = game_.engine;
    engine.analytics().init(game_.settings.analyticsKey);
    game_.sounds.init();
    engine.setBackgroundColor(shell::WHITE);

    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        double y = LINE_HEIGHTS[i] * h;
        // English has two comment lines: its author line takes the third one's place.
        if (i == 3 && game_.texts.isEnlish()) {
            y = LINE_HEIGHTS[2] * h;
        }
        auto line = game_.texts.newText(LINE_KEYS[i], 0.5 * w, y, FONT, FONT_SIZE);
        line->fill = shell::BLACK;
        line->alpha = 0;
        view().insert(line);
        lines_[i] = line;

        engine::TransitionParams fadeIn;
        fadeIn.time = 500;
        fadeIn.alpha = 1;
        // The callback keeps only a weak pointer, so it does not prolong the line's life and stops
        // if the line is gone. The fade-out is chained here so that it starts from a completed
        // fade-in.
        fadeIn.onComplete = [this, weak = std::weak_ptr<engine::Text>(line)] {
            auto shown = weak.lock();
            if (!shown) {
                return;
            }
            engine::TransitionParams fadeOut;
            fadeOut.delay = 1000;
            fadeOut.time = 1000;
            fadeOut.alpha = 0;
            transitions_.to(shown, fadeOut);
        };
        transitions_.to(line, fadeIn);
    }

    game_.music.shouldPlayBgSound();
    game_.navigator.shouldAllowEditMode = false;
    game_.navigator.initPackList();
    // This delay equals the 500 ms fade-in, so the scene change is requested while the fade-outs
    // still have their 1000 ms delay ahead of them.
    timers_.performWithDelay(LEAVE_AFTER_MS, [this] { leave(); });
    game_.internet.updateInternetStatus();
}

void splash::destroy() {
    timers_.cancelAll();
    transitions_.cancelAll();
}

void splash::leave() {
    auto& scenes = game_.engine.scenes();
    auto& config = game_.config;
    // A missing flag counts as a later run. The flag is cleared and saved before the scene change,
    // so the tutorial is not chosen again on the next start even if the player quits halfway
    // through it.
    if (config.gameConfig.isFirstTime.value_or(false)) {
        config.gameConfig.isFirstTime = false;
        config.saveConfig();
        game_.navigator.selectStarterPack();
        engine::SceneParams params;
        params.data = {{"shouldGotoSetting", false}};
        scenes.gotoScene("GameTutorialIntro", shell::noEffect(params));
        return;
    }
    scenes.gotoScene("GameHome", shell::fadeOf(HOME_FADE_MS));
}

}  // namespace veltis::game
