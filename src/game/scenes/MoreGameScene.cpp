/*
 * Lists banners in a scrolling area, or shows a message when there are too few, with a back arrow
 * to the home scene in both cases. create picks one of the two layouts and places its items off
 * screen or transparent, storing in entrance_ the functions that bring them in. show runs those
 * functions once the scene is fully on, and each layout has its own way out, guarded by
 * isLeaving_. Timers and transitions go through the scene's own managers so that hide and destroy
 * can stop them together.
 */
#include "game/scenes/MoreGameScene.h"

#include "game/scenes/ImageBanner.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/ShellScenes.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr const char* ANALYTICS_MORE_GAMES = "More Game";
constexpr const char* HOME = "GameHome";
// Fractions of the scrolling area's height.
constexpr double FIRST_BANNER = 0.1;
constexpr double BANNER_STEP = 0.235;
constexpr double ARRIVAL_START = 1.1;
constexpr double DROP_START = 1.5;

engine::TransitionParams moveTo(double y, double ms) {
    engine::TransitionParams p;
    p.y = y;
    p.time = ms;
    p.easing = engine::easing::inOutExpo;
    return p;
}

engine::TransitionParams fadeTo(double alpha, double ms) {
    engine::TransitionParams p;
    p.alpha = alpha;
    p.time = ms;
    return p;
}

}  // namespace

MoreGameScene::MoreGameScene(Game& game)
    : game_(game),
      timers_(TimerManager::create(game.engine.timers())),
      transitions_(game.engine.transitions()) {}

void MoreGameScene::create(const engine::SceneEvent&) {
    const auto entries = game_.parse.getAllBannerDataFromFile();
    // Absent data, an empty list and a list of just one entry all lead to the message;
    // buildBannerList relies on this when it reads the last banner.
    if (entries && entries->size() > 1) {
        buildBannerList(*entries);
    } else {
        buildMessage();
    }
}

void MoreGameScene::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase != engine::ScenePhase::Did) {
        return;
    }
    game_.engine.analytics().logEvent(ANALYTICS_MORE_GAMES);
    game_.backNavigation.ignoreBackPress(false);
    shell::removePreviousScene(game_.engine.scenes(), NAME);
    // Shown again without being rebuilt: the entrance brings everything back, the arrow works again.
    isLeaving_ = false;
    for (const auto& start : entrance_) {
        start();
    }
}

void MoreGameScene::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        stopAnimations();
    }
}

void MoreGameScene::destroy() {
    stopAnimations();
}

// The pending callbacks capture this scene, so they must not outlive it or fire once it is being
// hidden.
void MoreGameScene::stopAnimations() {
    timers_.cancelAll();
    transitions_.cancelAll();
}

void MoreGameScene::buildBannerList(const std::vector<BannerEntry>& entries) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    areaHeight_ = 0.83 * h;
    const double s = areaHeight_;

    scrollView_ = engine.newScrollView(&view(), 0.5 * w, 0.42 * h, 0.9 * w, s);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const double i = static_cast<double>(k + 1);
        auto banner = ImageBanner::getImageBannerFromData(engine, listeners_, entries[k]);
        scrollView_->insert(banner);
        banner->x = 0.45 * w;
        // Each banner starts exactly one area height below its resting place: the third starts at
        // 1.57 and rests at 0.57 of the height. The time grows with i over that equal distance, so
        // the banners settle one after another from the top.
        banner->y = (ARRIVAL_START + (i - 1) * BANNER_STEP) * s;
        const double rest = (FIRST_BANNER + (i - 1) * BANNER_STEP) * s;
        // The function takes its own copy of the banner pointer, which has to happen before the
        // pointer is moved into banners_ below.
        entrance_.push_back(
            [this, banner, rest, i] { transitions_.to(banner, moveTo(rest, BANNER_STEP_MS * i)); });
        banners_.push_back(std::move(banner));
    }
    // Leaves room for two banners more than there are: five entries give seven times the last
    // banner's height.
    scrollView_->scrollHeight = static_cast<double>(banners_.size() + 2) * banners_.back()->contentHeight();

    backArrow_ = addBackArrow(1.05 * h);
    listeners_.applySecuredListener(backArrow_, "tap", true, [this] { didTapBackFromList(); });
    game_.engine.focus().add(backArrow_);
    entrance_.push_back([this, h] { transitions_.to(backArrow_, moveTo(0.95 * h, ARROW_IN_MS)); });
}

void MoreGameScene::buildMessage() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    message_ = game_.texts.newText(MESSAGE_KEY, 0.5 * w, 0.5 * h, FontUtils::gameFont, MESSAGE_SIZE);
    message_->fill = shell::BLACK;
    message_->alpha = 0;
    view().insert(message_);

    backArrow_ = addBackArrow(0.9 * h);
    backArrow_->alpha = 0;
    listeners_.applySecuredListener(backArrow_, "tap", true, [this] { didTapBackFromMessage(); });
    game_.engine.focus().add(backArrow_);
    entrance_.push_back([this] { transitions_.to(backArrow_, fadeTo(1, FADE_MS)); });
    entrance_.push_back([this] { transitions_.to(message_, fadeTo(1, FADE_MS)); });
}

engine::ImagePtr MoreGameScene::addBackArrow(double y) {
    auto arrow = game_.engine.newImage(&view(), BACK_FILE, BACK_SIZE, BACK_SIZE);
    arrow->x = 0.5 * game_.engine.contentWidth();
    arrow->y = y;
    return arrow;
}

// The guard reopens at once, but the leave runs once: a second tap would replay the sound and
// restart the drops under a scene change already on its way.
void MoreGameScene::didTapBackFromList() {
    if (isLeaving_) {
        return;
    }
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_LEVELSELECTION_BACK);
    const double s = areaHeight_;
    auto arrowOut = moveTo(1.1 * game_.engine.contentHeight(), ARROW_OUT_MS);
    // The banners drop once the arrow is out, the last one first. With five, the last goes to
    // 1.735 area heights in one step of time, and the first to 2.675 in five.
    arrowOut.onComplete = [this, s] {
        const std::size_t n = banners_.size();
        for (std::size_t k = 1; k <= n; ++k) {
            const double i = static_cast<double>(k);
            transitions_.to(banners_[n - k], moveTo((DROP_START + i * BANNER_STEP) * s, BANNER_STEP_MS * i));
        }
    };
    transitions_.to(backArrow_, arrowOut);
    // The scene change runs on its own timer and does not wait for the drops; whatever is still
    // moving is cancelled when the scene hides.
    timers_.performWithDelay(LEAVE_MS, [this] { game_.engine.scenes().gotoScene(HOME, shell::noEffect()); });
}

void MoreGameScene::didTapBackFromMessage() {
    if (isLeaving_) {
        return;
    }
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_LEVELSELECTION_BACK);
    transitions_.to(backArrow_, fadeTo(0, FADE_MS));
    auto messageOut = fadeTo(0, FADE_MS);
    // Here the end of the message's fade triggers the scene change, so no timer is needed; the
    // arrow fades over the same time.
    messageOut.onComplete = [this] { game_.engine.scenes().gotoScene(HOME, shell::noEffect()); };
    transitions_.to(message_, messageOut);
}

}  // namespace veltis::game
