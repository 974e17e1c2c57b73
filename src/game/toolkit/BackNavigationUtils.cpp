/*
 * Turns a released back key into one action chosen by the current scene's name. onKeyEvent filters
 * the event and either cancels the open question or hands the scene to handleBack, which closes an
 * overlay, changes scene or goes through ask. The public isLayer and callCleanBeforeRemove steer
 * this from outside: the same callback closes an overlay or leaves a level, depending on the flag.
 */
#include "game/toolkit/BackNavigationUtils.h"

namespace veltis::game {

namespace {

struct BackRoute {
    const char* from;
    const char* to;
};

// handleBack tests "proto" and "LevelSelection2" before it looks here, so those two rows only
// serve direct callers of backTarget.
constexpr BackRoute kBackMap[] = {
    {"GameSetting", "GameHome"},          {"Credit", "GameHome"},
    {"MoreGameScene", "GameHome"},        {"PackSelection", "GameHome"},
    {"LevelSelection2", "PackSelection"}, {"proto", "LevelSelection2"},
    {"PlayerStatistics", "GameHome"},
};

}  // namespace

BackNavigationUtils::BackNavigationUtils(engine::Engine& engine, const TextHelper& texts,
                                         std::function<bool()> leavesTutorial)
    : engine_(engine),
      texts_(texts),
      leavesTutorial_(std::move(leavesTutorial)),
      alive_(std::make_shared<bool>(true)) {}

BackNavigationUtils::~BackNavigationUtils() {
    if (listener_) {
        engine_.input().removeKeyListener(*listener_);
    }
    if (openAlert_) {
        // Nobody is left to act on its answer.
        const engine::AlertId id = *openAlert_;
        openAlert_.reset();
        // Dropped before the cancel: should that call run the alert's callback, it finds alive
        // expired and returns before touching a member.
        alive_.reset();
        engine_.alerts().cancel(id);
    }
}

void BackNavigationUtils::detectKeyBackPress() {
    if (listener_) {
        return;
    }
    listener_ =
        engine_.input().addKeyListener([this](const engine::KeyEvent& event) { return onKeyEvent(event); });
}

std::optional<std::string> BackNavigationUtils::backTarget(const std::string& sceneName) {
    for (const auto& route : kBackMap) {
        if (sceneName == route.from) {
            return std::string(route.to);
        }
    }
    return std::nullopt;
}

bool BackNavigationUtils::onKeyEvent(const engine::KeyEvent& event) {
    if (isIgnoring_) {
        return true;
    }
    if (event.keyName != "back" || event.phase != engine::KeyPhase::Up) {
        return false;
    }
    if (openAlert_) {
        const engine::AlertId id = *openAlert_;
        // Cleared before the cancel, which may run the answer callback; hence the copy of the id.
        openAlert_.reset();
        engine_.alerts().cancel(id);
        return true;
    }
    handleBack(engine_.scenes().currentSceneName());
    return true;
}

void BackNavigationUtils::handleBack(const std::string& scene) {
    if (scene == "splash" || scene == "GameHome") {
        ask("exit-a", [this] { engine_.requestExit(0); });
    } else if (scene == "proto" && isLayer) {
        closeLayer();
    } else if (scene == "proto") {
        const bool isTutorial = leavesTutorial_ && leavesTutorial_();
        ask(isTutorial ? "confirm-b" : "confirm-a", [this] {
            // Taken out and cleared before it runs, so it cannot run twice and an action installed
            // by leave() is not wiped afterwards.
            auto leave = std::move(callCleanBeforeRemove);
            callCleanBeforeRemove = nullptr;
            if (leave) {
                leave();
            }
        });
    } else if (scene.find("Tutorial") != std::string::npos) {
        ask("confirm-b", [this] { engine_.scenes().gotoScene("GameHome"); });
    } else if (scene == "LevelSelection2" && isLayer) {
        closeLayer();
    } else if (scene == "LevelSelection2") {
        engine_.scenes().gotoScene("PackSelection");
    } else if (const auto target = backTarget(scene)) {
        engine_.scenes().gotoScene(*target);
    }
    // Any other name (nothing entered yet, a scene without a way back): the key does nothing.
}

void BackNavigationUtils::closeLayer() {
    // A copy: closing the overlay may install the next action.
    const auto close = callCleanBeforeRemove;
    if (close) {
        close();
    }
    isLayer = false;
}

// The prefix selects four texts: "exit-a" gives "exit-a1" as title, "exit-a2" as message, and
// "exit-a3" and "exit-a4" as buttons.
void BackNavigationUtils::ask(const std::string& keyPrefix, std::function<void()> onConfirm) {
    const std::vector<std::string> buttons = {texts_.getText(keyPrefix + "3"),
                                              texts_.getText(keyPrefix + "4")};
    // Shared with the callback in case show() answers before it returns. Storing the id of an
    // alert already answered would make the next back press cancel that instead of acting.
    auto isAnswered = std::make_shared<bool>(false);
    std::weak_ptr<bool> alive = alive_;
    const engine::AlertId id = engine_.alerts().show(
        texts_.getText(keyPrefix + "1"), texts_.getText(keyPrefix + "2"), buttons,
        [this, alive, isAnswered, onConfirm = std::move(onConfirm)](const engine::AlertAnswer& answer) {
            *isAnswered = true;
            if (alive.expired()) {
                return;
            }
            // Cleared before onConfirm, so a question opened from there keeps its own id.
            openAlert_.reset();
            if (!answer.isCancelled && answer.index == 1) {
                onConfirm();
            }
        });
    if (!*isAnswered) {
        openAlert_ = id;
    }
}

}  // namespace veltis::game
