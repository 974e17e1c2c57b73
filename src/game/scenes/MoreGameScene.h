#pragma once
// The maker's other games: a scrolling column of banners read from the cloud copies, each
// opening its game's store page. With fewer than two banners ready it says to come back later.
// Built when the scene is created, so each visit reads the list anew; the entrance plays on entry.

#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/toolkit/EventListenerUtils.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class MoreGameScene : public engine::Scene {
  public:
    static constexpr const char* NAME = "MoreGameScene";
    static constexpr const char* BACK_FILE = "assets/icons/button-back-slide.png";
    static constexpr const char* MESSAGE_KEY = "TRY AGAIN LATER";
    static constexpr double BACK_SIZE = 33;
    static constexpr double MESSAGE_SIZE = 30;
    static constexpr double BANNER_STEP_MS = 500;
    static constexpr double ARROW_IN_MS = 200;
    static constexpr double ARROW_OUT_MS = 500;
    static constexpr double FADE_MS = 200;
    static constexpr double LEAVE_MS = 2000;

    explicit MoreGameScene(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // Banner list mode only; in list order.
    const engine::ScrollViewPtr& scrollView() const { return scrollView_; }
    const std::vector<engine::GroupPtr>& banners() const { return banners_; }
    // Message mode only.
    const engine::TextPtr& message() const { return message_; }
    const engine::ImagePtr& backArrow() const { return backArrow_; }

  private:
    void buildBannerList(const std::vector<BannerEntry>& entries);
    void buildMessage();
    engine::ImagePtr addBackArrow(double y);
    void didTapBackFromList();
    void didTapBackFromMessage();
    void stopAnimations();

    Game& game_;
    EventListenerUtils listeners_;
    TimerManager timers_;
    TransitionManager transitions_;
    // Run together on entry, in the order recorded.
    std::vector<std::function<void()>> entrance_;
    engine::ScrollViewPtr scrollView_;
    std::vector<engine::GroupPtr> banners_;
    engine::TextPtr message_;
    engine::ImagePtr backArrow_;
    double areaHeight_ = 0;
    bool isLeaving_ = false;
};

}  // namespace veltis::game
