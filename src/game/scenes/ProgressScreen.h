#pragma once
// The progress backup: where it stands, the switch that turns it off (removing the player's rows
// on the server, asked first), a move code for another device, taking a move or recovery code (on an
// on-screen keypad of the code's characters, or typed), deleting the progress on the server (asked first),
// and a recovery code. Opened from the settings; the back control returns there.

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/ShellScenes.h"

namespace veltis::game {

class ProgressScreen : public engine::Scene {
  public:
    static constexpr const char* NAME = "ProgressScreen";
    static constexpr const char* BUTTON_COLOR = "1E4C6F";
    static constexpr const char* KEYS = "34679ACDEFGHJKMNPQRTUVWXY";
    static constexpr std::size_t MAX_CODE = 16;
    // How often the screen asks again whether the browser keeps the files.
    static constexpr double STORAGE_LOOK_MS = 1000;

    explicit ProgressScreen(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // "Saved on the server 2 minutes ago", "Not saved yet: no connection", "Off", ... in the
    // player's language.
    static std::string stateLine(const TextHelper& texts, ProgressSync::State state,
                                 std::optional<std::int64_t> savedSeconds, std::int64_t nowSeconds);

    const engine::TextPtr& stateText() const { return stateText_; }
    const engine::TextPtr& messageText() const { return messageText_; }
    // Whether the browser keeps the saved files; empty where the question does not arise.
    const engine::TextPtr& storageText() const { return storageText_; }
    const std::string& typedCode() const { return typed_; }
    bool isEnteringCode() const { return isEnteringCode_; }
    // The buttons in screen order: switch, move, have a code, delete, recovery; while a code is
    // entered, the keypad's keys in KEYS order, then erase and OK.
    const std::vector<engine::RectPtr>& buttons() const { return buttons_; }

  private:
    void build();
    void buildMenu();
    void buildKeypad();
    engine::RectPtr addButton(engine::Group& parent, double x, double y, double width, double height,
                              const std::string& label, std::function<void()> onTap,
                              engine::TextPtr* labelText = nullptr);
    // Asks before what deletes the server's copy: the question's title and message keys, its
    // confirming button; onYes only on that button (the other, Escape and back cancel). The focus
    // ring starts on Cancel.
    void confirm(const std::string& question, const char* yes, std::function<void()> onYes);
    void refreshState();
    void refreshStorage();
    void say(const std::string& line);
    void type(char c);
    void submitCode();
    void didTapBack();
    std::string text(const char* key) const { return game_.texts.getText(key); }

    Game& game_;
    engine::GroupPtr menu_, keypad_;
    engine::TextPtr stateText_, storageText_, messageText_, switchText_, codeLine_;
    std::vector<engine::RectPtr> buttons_;
    std::string typed_;
    bool isEnteringCode_ = false;
    bool isLeaving_ = false;
    std::optional<engine::ListenerId> keys_;
    engine::TimerHandle storageTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltis::game
