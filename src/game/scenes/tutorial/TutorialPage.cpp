#include "game/scenes/tutorial/TutorialPage.h"

#include <algorithm>

#include "game/board/ColorSymbols.h"
#include "game/progress/LevelSession.h"
#include "game/toolkit/FontUtils.h"

namespace veltis::game {

namespace {

engine::Color toColor(const Rgb& rgb) {
    return engine::Color{rgb.r, rgb.g, rgb.b};
}

}  // namespace

TutorialPage::TutorialPage(Game& game, Frame frame)
    : game_(game), engine_(game.engine), frame_(std::move(frame)) {}

TutorialPage::~TutorialPage() {
    // Only the engine is used here: the Game may already be gone.
    if (touchListener_) {
        engine_.input().removeTouchListener(*touchListener_);
    }
    if (timers_) {
        timers_->cancelAll();
    }
    if (transitions_) {
        transitions_->cancelAll();
    }
}

void TutorialPage::show(engine::ScenePhase phase, const engine::SceneEvent& event) {
    if (phase == engine::ScenePhase::Will) {
        // Built before a fade-in so that the title comes in with the scene.
        build();
    } else {
        enter(event);
    }
}

void TutorialPage::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        stopEverything();
    }
}

void TutorialPage::destroy() {
    stopEverything();
}

void TutorialPage::build() {
    stopEverything();
    // A page entered again (nobody removed it) starts from a clean view.
    while (view().numChildren() > 0) {
        const engine::DisplayObjectPtr old = view().child(0);
        old->removeSelf();
    }
    // Black ink on white, whatever the screen before left behind.
    engine_.setBackgroundColor(engine::Color{1, 1, 1});
    auto title =
        game_.texts.newText("tut-t", width() / 2, height() * 0.1, FontUtils::tutorialFont2, TITLE_SIZE);
    title->fill = engine::Color{0, 0, 0};
    view().insert(title);
    title_ = title;

    content_ = engine_.newGroup(&view());
    content_->name = CONTENT_NAME;
    content_->alpha = 0;
    drawPicture();
}

void TutorialPage::enter(const engine::SceneEvent& event) {
    shouldGotoSetting_ = event.params.data.value("shouldGotoSetting", false);
    auto& scenes = engine_.scenes();
    const std::string previous = scenes.previousSceneName();
    if (!previous.empty() && previous != sceneName()) {
        scenes.removeScene(previous);
    }
    timers_.emplace(TimerManager::create(engine_.timers()));
    transitions_.emplace(engine_.transitions());

    timers_->performWithDelay(TOUCH_GUARD_MS, [this] {
        if (!touchListener_) {
            touchListener_ = engine_.input().addTouchListener([this](const engine::TouchEvent& touch) {
                // Only a touch that starts on this page: the rest of one that began earlier (the
                // finger that left the page before, or one put down in the first 400 ms) would
                // otherwise skip the page unread.
                if (touch.phase == engine::TouchPhase::Began) {
                    onTouch();
                }
            });
            // Enter or Space turns the page as a touch does.
            engine_.focus().add(title_, engine::FocusOptions::running([this] { onTouch(); }));
        }
    });
    engine::TransitionParams fadeIn;
    fadeIn.time = FADE_MS;
    fadeIn.delay = frame_.fadeInDelayMs;
    fadeIn.alpha = 1;
    transitions_->to(content_, std::move(fadeIn));
    timers_->performWithDelay(AUTO_ADVANCE_MS, [this] { autoAdvance(); });
}

void TutorialPage::onTouch() {
    if (leadsToPlay()) {
        game_.backNavigation.ignoreBackPress(true);
    }
    stopEverything();
    goToSuccessor();
    // The successor may have removed this page: touch nothing here.
}

void TutorialPage::autoAdvance() {
    if (leadsToPlay()) {
        game_.backNavigation.ignoreBackPress(true);
    }
    engine::TransitionParams fadeOut;
    fadeOut.time = FADE_MS;
    fadeOut.alpha = 0;
    fadeOut.onComplete = [this] {
        stopListening();
        goToSuccessor();
    };
    transitions_->to(content_, std::move(fadeOut));
}

void TutorialPage::goToSuccessor() {
    if (leadsToPlay()) {
        startTutorialLevel(game_);
        return;
    }
    engine::SceneOptions options;
    options.effect = engine::SceneEffect::None;
    options.params.data["shouldGotoSetting"] = shouldGotoSetting_;
    engine_.scenes().gotoScene(frame_.successor, std::move(options));
}

void TutorialPage::startTutorialLevel(Game& game) {
    GameNavigator& navigator = game.navigator;
    navigator.playMode = "play";
    LevelSession::startTutorial(navigator);
    engine::SceneOptions options;
    options.effect = engine::SceneEffect::Fade;
    options.time = PLAY_FADE_MS;
    options.params.data["id"] =
        navigator.currentLevel ? navigator.currentLevel->levelID.value_or(nullptr) : nlohmann::json(nullptr);
    options.params.data["level"] =
        navigator.currentLevel ? navigator.currentLevel->serialize() : nlohmann::json(nullptr);
    options.params.data["mode"] = "play";
    game.engine.scenes().gotoScene("proto", std::move(options));
}

void TutorialPage::stopEverything() {
    if (timers_) {
        timers_->cancelAll();
    }
    if (transitions_) {
        transitions_->cancelAll();
    }
    stopListening();
}

void TutorialPage::stopListening() {
    if (title_) {
        engine_.focus().remove(*title_);
    }
    if (touchListener_) {
        engine_.input().removeTouchListener(*touchListener_);
        touchListener_.reset();
    }
}

engine::ImagePtr TutorialPage::addImage(const std::string& file, double width, double height, double x,
                                        double y) {
    auto image = engine_.newImage(content_.get(), std::string(PICTURE_FOLDER) + file, width, height);
    image->x = x;
    image->y = y;
    markWithSymbol(file, *image, std::nullopt);
    return image;
}

engine::ImagePtr TutorialPage::addTinted(const std::string& file, double width, double height, double x,
                                         double y, engine::Color tint) {
    auto image = engine_.newImage(content_.get(), std::string(PICTURE_FOLDER) + file, width, height);
    image->x = x;
    image->y = y;
    image->fill = tint;
    markWithSymbol(file, *image, tint);
    return image;
}

std::optional<int> TutorialPage::boardColorOf(const std::string& file,
                                              std::optional<engine::Color> tint) const {
    const bool isTile = file.rfind("square-", 0) == 0;
    const bool isPin = file.rfind("pin-", 0) == 0;
    if (!isTile && !isPin) {
        return std::nullopt;
    }
    if (file.find("-green.") != std::string::npos) {
        return kGreenIndex;
    }
    if (file.find("-red.") != std::string::npos) {
        return kRedIndex;
    }
    if (!tint) {
        return std::nullopt;
    }
    // A white picture takes its colour from the tint: the first palette entry it matches.
    for (int index = 1; index <= ColorUtils::kPaletteSize; ++index) {
        if (toColor(game_.colors.RGBByIndex(index)) == *tint) {
            return index;
        }
    }
    return std::nullopt;
}

void TutorialPage::markWithSymbol(const std::string& file, const engine::Image& image,
                                  std::optional<engine::Color> tint) {
    if (!game_.config.showsSymbols()) {
        return;
    }
    const auto color = boardColorOf(file, tint);
    if (!color) {
        return;
    }
    const bool isTile = file.rfind("square-", 0) == 0;
    const double side = isTile ? std::min(image.width, image.height) * ColorSymbols::TILE_SHARE
                               : image.width * ColorSymbols::PIN_SHARE;
    ColorSymbols::newSymbol(engine_, content_.get(), game_.colors, *color, side, image.x, image.y);
}

engine::TextPtr TutorialPage::addText(const std::string& key, double size, engine::Color color, double x,
                                      double y, double anchorX) {
    auto text = game_.texts.newText(key, x, y, FontUtils::tutorialFont2, size);
    text->fill = color;
    text->anchorX = anchorX;
    keepOnScreen(*text);
    content_->insert(text);
    return text;
}

void TutorialPage::keepOnScreen(engine::Text& text) const {
    // A longer translation, or a wider font than the one the layout was drawn with, must not
    // run off the screen. A line aligned on one side keeps that side and shrinks to the room
    // it has; a centred line shrinks to the screen's width, then slides back inside.
    double room = width() - 2 * SIDE_MARGIN;
    if (text.anchorX <= 0) {
        room = width() - SIDE_MARGIN - text.x;
    } else if (text.anchorX >= 1) {
        room = text.x - SIDE_MARGIN;
    }
    if (text.width > room && room > 0) {
        text.xScale = text.yScale = room / text.width;
    }
    const double shown = text.width * text.xScale;
    const double left = text.x - text.anchorX * shown;
    if (left < SIDE_MARGIN) {
        text.x += SIDE_MARGIN - left;
    } else if (left + shown > width() - SIDE_MARGIN) {
        text.x -= left + shown - (width() - SIDE_MARGIN);
    }
}

engine::Color TutorialPage::named(const char* colorName) const {
    return toColor(game_.colors.RGBByName(colorName));
}

engine::Color TutorialPage::literal(const char* hex) {
    return toColor(ColorUtils::hex2rgb(hex));
}

}  // namespace veltis::game
