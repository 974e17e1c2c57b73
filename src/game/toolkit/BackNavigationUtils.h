#pragma once
// The device's back key: leave from the home screen (after asking), close an overlay, ask
// before leaving a level or the tutorial, or go one step up the screens. While the ignore
// flag is set (a scene change is under way) every key is swallowed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "game/toolkit/TextHelper.h"

namespace veltis::game {

class BackNavigationUtils {
  public:
    // leavesTutorial: whether leaving the level in play leaves the tutorial, and is asked so.
    BackNavigationUtils(engine::Engine& engine, const TextHelper& texts,
                        std::function<bool()> leavesTutorial);
    ~BackNavigationUtils();
    BackNavigationUtils(const BackNavigationUtils&) = delete;
    BackNavigationUtils& operator=(const BackNavigationUtils&) = delete;

    // Subscribes the key handler; once is enough, again does nothing.
    void detectKeyBackPress();
    void ignoreBackPress(bool flag) { isIgnoring_ = flag; }
    bool isIgnoringBackPress() const { return isIgnoring_; }
    // The key handler itself: whether the key was handled.
    bool onKeyEvent(const engine::KeyEvent& event);

    // The scene the back key leads to from a scene with no rule of its own.
    static std::optional<std::string> backTarget(const std::string& sceneName);

    bool isLayer = false;
    std::function<void()> callCleanBeforeRemove;

  private:
    void handleBack(const std::string& sceneName);
    void ask(const std::string& keyPrefix, std::function<void()> onConfirm);
    void closeLayer();

    engine::Engine& engine_;
    const TextHelper& texts_;
    std::function<bool()> leavesTutorial_;
    bool isIgnoring_ = false;
    std::optional<engine::ListenerId> listener_;
    // The question now on screen: a back press while it is open cancels it, as a native
    // dialog would, instead of stacking a second one.
    std::optional<engine::AlertId> openAlert_;
    // Answers of alerts check it: one arriving after this module is gone does nothing.
    std::shared_ptr<bool> alive_;
};

}  // namespace veltis::game
