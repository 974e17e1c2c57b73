#pragma once
// Settings: the progress backup's screen, replay the illustrated tutorial from its start, switch
// the reminders on or off, and the colour symbols on the board.
// The back icon, like the back key, returns home. Built on every entry.

#include <string>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/ShellScenes.h"
#include "game/toolkit/EventListenerUtils.h"

namespace veltis::game {

class GameSetting : public engine::Scene {
  public:
    static constexpr const char* NAME = "GameSetting";
    static constexpr const char* BACK_FILE = shell::BACK_ICON;
    static constexpr const char* BUTTON_COLOR = "1E4C6F";
    static constexpr double LABEL_SIZE = 20;

    explicit GameSetting(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;

    // "NOTIFICATION : ON" or "... : OFF" in the player's language; only an explicit false is off.
    static std::string switchLabel(const TextHelper& texts, bool isOn);
    // "SYMBOLS : ON" or "... : OFF"; off unless the record says on.
    static std::string symbolsLabel(const TextHelper& texts, bool isOn);
    // The symbols row stands below the two rows above, clear of the back control.
    static constexpr double SYMBOLS_ROW_Y = 0.75;
    // The progress backup's row opens its screen; it stands above the others.
    static constexpr double PROGRESS_ROW_Y = 0.25;
    const engine::RectPtr& progressButton() const { return progressButton_; }

    bool isSwitchOn() const { return isSwitchOn_; }
    const engine::TextPtr& switchText() const { return switchText_; }
    const engine::RectPtr& tutorialButton() const { return tutorialButton_; }
    const engine::RectPtr& switchButton() const { return switchButton_; }
    bool isSymbolsOn() const { return isSymbolsOn_; }
    const engine::TextPtr& symbolsText() const { return symbolsText_; }
    const engine::RectPtr& symbolsButton() const { return symbolsButton_; }

  private:
    void build();
    engine::RectPtr addButton(double y);
    void didTapTutorial();
    void didTapSwitch();
    void didTapSymbols();
    void didTapProgress();
    void didTapBack();

    Game& game_;
    EventListenerUtils listeners_;
    engine::RectPtr tutorialButton_, switchButton_, symbolsButton_, progressButton_;
    engine::TextPtr switchText_, symbolsText_;
    bool isSwitchOn_ = true;
    bool isSymbolsOn_ = false;
    bool isLeaving_ = false;
};

}  // namespace veltis::game
