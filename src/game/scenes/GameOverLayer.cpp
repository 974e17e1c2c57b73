/*
 * Shows the no-more-moves overlay and hands control back to the scene that opened it. The opener's
 * action travels in the scene params; show unpacks it, builds the view and takes over the back
 * key. The replay control and the back key both end in restart, which gives the back key up and
 * then runs that action. Tweens and the back key are let go once the overlay is hidden or
 * destroyed.
 */
#include "game/scenes/GameOverLayer.h"

#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {
using engine::easing::outBack;
using engine::easing::outElastic;
constexpr const char* kCallBack = "callBack";
}  // namespace

engine::SceneParams GameOverLayer::Params::toSceneParams() const {
    engine::SceneParams params;
    // The same key is read in from, so the action survives the trip through the generic params.
    params.actions[kCallBack] = callBack;
    return params;
}

GameOverLayer::Params GameOverLayer::Params::from(const engine::SceneParams& params) {
    return {params.action(kCallBack)};
}

GameOverLayer::GameOverLayer(Game& game)
    : game_(game),
      transitions_(game.engine.transitions()),
      timers_(TimerManager::create(game.engine.timers())),
      back_(game.backNavigation) {}

void GameOverLayer::show(engine::ScenePhase phase, const engine::SceneEvent& event) {
    if (phase != engine::ScenePhase::Will) {
        return;
    }
    // Must come before the back key is installed, because restart calls params_.callBack.
    params_ = Params::from(event.params);
    build();
    back_.install([this] { restart(false); });
}

void GameOverLayer::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    // Waits for Did, so the tweens and the back handling last until the overlay is gone.
    if (phase == engine::ScenePhase::Did) {
        cleanUp();
    }
}

void GameOverLayer::destroy() {
    cleanUp();
}

void GameOverLayer::cleanUp() {
    transitions_.cancelAll();
    timers_.cancelAll();
    back_.release();
}

void GameOverLayer::build() {
    // Built anew at every opening, even when the play scene reopens this same scene.
    view().removeAll();
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();

    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_GAME_OVER);

    auto background = engine.newRect(&view(), w / 2, h / 2, w, h);
    background->fill = {1, 1, 1};
    // Reports the tap as handled, so taps on the empty area end here.
    background->addTapListener([](const engine::TapEvent&) { return true; });

    auto icon = engine.newImage(&view(), ICON_FILE, ICON_WIDTH, ICON_HEIGHT);
    icon->x = w / 2;
    // Starts half its height low and rises. With a height of 480 it goes from 320 to 264.
    icon->y = 0.55 * h + ICON_HEIGHT / 2;
    icon->alpha = 0;
    transitions_.to(icon, Tween(700, 400, outBack).y(0.55 * h).alpha(1));

    auto message = game_.texts.newText("NO MORE MOVES", w / 2, h / 2, FontUtils::gameFont, 18);
    message->fill = {0, 0, 0};
    message->alpha = 0;
    // This text is made without a parent, so it has to be put into the view by hand; removeAll
    // then clears it with the rest.
    view().insert(message);
    transitions_.to(message, Tween(700, 0, outBack).y(0.55 * h - ICON_HEIGHT).alpha(1));

    auto counter = engine.newText(&view(), textOptions("00", w / 2, h / 2, FontUtils::gameFont, 70));
    const Rgb red = game_.colors.RGBByName("redLight");
    counter->fill = {red.r, red.g, red.b};
    counter->alpha = 0;
    // Lines up above the message: with a height of 480 the message ends at 264 - 112 = 152 and the
    // counter at 264 - 168 = 96.
    transitions_.to(counter, Tween(700, 0, outBack).y(0.55 * h - 1.5 * ICON_HEIGHT).alpha(1));

    auto replay = engine.newImage(&view(), REPLAY_FILE, 37, 37);
    replay->x = w / 2;
    replay->y = 0.9 * h;
    replay->alpha = 0;
    replay->xScale = replay->yScale = 0.3;
    transitions_.to(replay, Tween(2000, 1000, outElastic).alpha(1).scale(1));
    // Tappable at once, while still invisible or growing.
    replay->isHitTestable = true;
    replay->addTapListener([this](const engine::TapEvent&) {
        restart(true);
        return true;
    });
    engine.focus().add(replay, engine::FocusOptions::preferred());
}

void GameOverLayer::restart(bool withSound) {
    back_.release();
    // The play scene's callBack closes this overlay and may remove it: nothing of this object is
    // touched after it.
    SoundDispatcher& sounds = game_.sounds;
    // A copy, because params_ may be destroyed along with this overlay while the action is still
    // running.
    const auto callBack = params_.callBack;
    callBack();
    if (withSound) {
        sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_REFRESH_BUTTON);
    }
}

}  // namespace veltis::game
