/*
 * Builds the settings screen: four button rows and a back control, made anew on each entry.
 * Tutorial, progress and back change scene and share isLeaving_, so only the first of them counts
 * per visit. The reminder and symbol switches stay on the screen: each flips its own member,
 * rewrites its label from it, then stores and saves the setting.
 */
#include "game/scenes/GameSetting.h"

#include "core/ColorUtils.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr const char* ANALYTICS_SETTING = "Veltis game setting";
// Labels on the dark buttons are drawn in the platform's default text colour, white.
constexpr engine::Color LABEL_COLOR{1, 1, 1};

// Copies the channels one to one, without scaling.
engine::Color toColor(const Rgb& rgb) {
    return {rgb.r, rgb.g, rgb.b};
}

}  // namespace

GameSetting::GameSetting(Game& game) : game_(game) {}

std::string GameSetting::switchLabel(const TextHelper& texts, bool isOn) {
    // Both parts are looked up in the player's texts, so the label has to be put together again on
    // each change.
    return texts.getText("NOTIFICATION") + " : " + texts.getText(isOn ? "ON" : "OFF");
}

// White like every menu screen, whatever came before: the back area's white blends into it.
std::string GameSetting::symbolsLabel(const TextHelper& texts, bool isOn) {
    return texts.getText("SYMBOLS") + " : " + texts.getText(isOn ? "ON" : "OFF");
}

void GameSetting::create(const engine::SceneEvent&) {
    game_.engine.setBackgroundColor(shell::WHITE);
}

void GameSetting::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        build();
        return;
    }
    // Runs after the entry, when the scene before this one is no longer needed for the fade.
    shell::removePreviousScene(game_.engine.scenes(), NAME);
    // The home screen turns back presses off before it comes here; this turns them on again.
    game_.backNavigation.ignoreBackPress(false);
    game_.engine.analytics().logEvent(ANALYTICS_SETTING);
}

engine::RectPtr GameSetting::addButton(double y) {
    const double w = game_.engine.contentWidth();
    const double h = game_.engine.contentHeight();
    // Placed by its centre. With a height of 480, a row at 0.4 is 33.6 high and covers 175.2 to
    // 208.8.
    auto button = game_.engine.newRect(&view(), 0.5 * w, y, 0.7 * w, 0.07 * h);
    button->fill = toColor(ColorUtils::hex2rgb(BUTTON_COLOR));
    return button;
}

void GameSetting::build() {
    while (view().numChildren() > 0) {
        view().child(view().numChildren() - 1)->removeSelf();
    }
    // Set by the last departure, so it has to be cleared or the tutorial, progress and back
    // controls would do nothing on a second visit.
    isLeaving_ = false;
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();

    tutorialButton_ = addButton(0.4 * h);
    auto tutorialText =
        game_.texts.newText("REPLAY TUTORIAL", 0.5 * w, 0.4 * h, FontUtils::gameFont, LABEL_SIZE);
    tutorialText->fill = LABEL_COLOR;
    view().insert(tutorialText);
    tutorialText->addTapListener([this](const engine::TapEvent&) {
        didTapTutorial();
        return true;
    });
    // The tap listener of this row sits on the text, so the focus on the button passes its tap
    // there. In the rows below, the button itself holds the listener.
    engine.focus().add(tutorialButton_, engine::FocusOptions::tapping(tutorialText));

    // Taken from the config on each build; from then on the taps work from this member.
    isSwitchOn_ = game_.config.gameConfig.isReminderOn();
    switchButton_ = addButton(0.6 * h);
    // One options object serves the three rows that follow. Only text and y change between them,
    // so a change to x, font or size here reaches all three.
    engine::TextOptions label;
    label.text = switchLabel(game_.texts, isSwitchOn_);
    label.x = 0.5 * w;
    label.y = 0.6 * h;
    label.font = FontUtils::gameFont;
    label.fontSize = LABEL_SIZE;
    // Created after its button so that it's drawn on top, and kept in a member because the switch
    // rewrites it.
    switchText_ = engine.newText(&view(), label);
    switchText_->fill = LABEL_COLOR;
    listeners_.applySecuredListener(switchButton_, "tap", true, [this] { didTapSwitch(); });
    engine.focus().add(switchButton_);

    isSymbolsOn_ = game_.config.showsSymbols();
    symbolsButton_ = addButton(SYMBOLS_ROW_Y * h);
    label.text = symbolsLabel(game_.texts, isSymbolsOn_);
    label.y = SYMBOLS_ROW_Y * h;
    symbolsText_ = engine.newText(&view(), label);
    symbolsText_->fill = LABEL_COLOR;
    listeners_.applySecuredListener(symbolsButton_, "tap", true, [this] { didTapSymbols(); });
    engine.focus().add(symbolsButton_);

    progressButton_ = addButton(PROGRESS_ROW_Y * h);
    label.text = game_.texts.getText("progress.row");
    label.y = PROGRESS_ROW_Y * h;
    // Not kept, since this label doesn't change while the screen is up.
    engine.newText(&view(), label)->fill = LABEL_COLOR;
    listeners_.applySecuredListener(progressButton_, "tap", true, [this] { didTapProgress(); });
    engine.focus().add(progressButton_);

    shell::addBackControl(engine, view(), [this] { didTapBack(); });
}

void GameSetting::didTapProgress() {
    if (isLeaving_) {
        return;
    }
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_RESETCONFIG);
    game_.engine.scenes().gotoScene("ProgressScreen", shell::fadeOf(400));
}

void GameSetting::didTapTutorial() {
    if (isLeaving_) {
        return;
    }
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_RESETCONFIG);
    // Picked before the scene change, so the starter pack is already selected when the tutorial
    // opens.
    game_.navigator.selectStarterPack();
    engine::SceneParams params;
    // Tells the tutorial that it was opened from the settings.
    params.data = {{"shouldGotoSetting", true}};
    game_.engine.scenes().gotoScene("GameTutorialIntro", shell::noEffect(params));
}

void GameSetting::didTapSwitch() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_RESETCONFIG);
    // Flipped first, as the label, the config and the cancelling below all read the new value.
    // From on, one tap gives the OFF label, stores false, cancels the notifications and saves.
    isSwitchOn_ = !isSwitchOn_;
    switchText_->setText(switchLabel(game_.texts, isSwitchOn_));
    game_.config.gameConfig.inNotifOn = isSwitchOn_;
    // Only switching off has something to undo here; switching on just stores the choice.
    if (!isSwitchOn_) {
        game_.notifications.cancelNotificationsFired();
    }
    game_.config.saveConfig();
}

void GameSetting::didTapSymbols() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_RESETCONFIG);
    isSymbolsOn_ = !isSymbolsOn_;
    symbolsText_->setText(symbolsLabel(game_.texts, isSymbolsOn_));
    // Saved at once, so the choice doesn't depend on how the player leaves the screen.
    game_.config.gameConfig.isSymbolsOn = isSymbolsOn_;
    game_.config.saveConfig();
}

void GameSetting::didTapBack() {
    if (isLeaving_) {
        return;
    }
    // Set before the scene change starts, so a second tap during the 400 ms fade is ignored.
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
    game_.engine.scenes().gotoScene("GameHome", shell::fadeOf(400));
}

}  // namespace veltis::game
