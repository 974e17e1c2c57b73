#pragma once
// The backend for tests: a virtual clock, input injected at chosen times, recording
// services, approximate font metrics, and the last picture presented (no pixels).

#include <memory>
#include <vector>

#include "engine/Backend.h"
#include "engine/headless/ApproxFontMetrics.h"
#include "engine/headless/HeadlessAlerts.h"
#include "engine/headless/HeadlessAnalytics.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/HeadlessGameService.h"
#include "engine/headless/HeadlessHttp.h"
#include "engine/headless/HeadlessNotifications.h"
#include "engine/headless/HeadlessPlatform.h"

namespace veltis::engine {

class HeadlessBackend : public Backend {
  public:
    // For tests of Engine::run: 0 (the default) keeps it at the frame rate.
    double idleWaitLimit = 0;

    explicit HeadlessBackend(DeviceInfo device) : platform_(std::move(device)) {}

    double nowMs() override { return clockMs_; }
    void waitUntilMs(double ms) override;
    double idleWaitLimitMs() override { return idleWaitLimit; }
    // Jumps to the time, or to the first injected input due before it.
    void waitForInputUntilMs(double ms) override;
    void pollEvents(EventQueue& queue, double nowMs) override;
    bool deliverAnswers(double nowMs) override;
    void present(const DrawList& list) override;

    const FontMetrics& fontMetrics() const override { return external_ ? *external_ : metrics_; }
    // Measures with these from now on, in place of the approximate metrics.
    void useFontMetrics(std::shared_ptr<const FontMetrics> metrics) { external_ = std::move(metrics); }
    HeadlessAudio& audio() override { return audio_; }
    HeadlessHttp& http() override { return http_; }
    HeadlessAlerts& alerts() override { return alerts_; }
    HeadlessNotifications& notifications() override { return notifications_; }
    HeadlessAnalytics& analytics() override { return analytics_; }
    HeadlessGameService& gameService() override { return gameService_; }
    HeadlessPlatform& platform() override { return platform_; }

    void setClock(double ms) {
        clockMs_ = ms;
        platform_.setClockMs(ms);
    }
    // Queued for the first frame at or after dueMs (events due together keep their order).
    void inject(double dueMs, InputEvent event);
    std::size_t pendingInput() const { return scheduled_.size(); }
    const DrawList& lastPicture() const { return picture_; }
    std::uint64_t presentCount() const { return presents_; }
    // Frames the engine ran (each polls input once).
    std::uint64_t pollCount() const { return polls_; }

  private:
    struct Scheduled {
        double dueMs;
        InputEvent event;
    };
    double clockMs_ = 0;
    std::vector<Scheduled> scheduled_;
    ApproxFontMetrics metrics_;
    std::shared_ptr<const FontMetrics> external_;
    HeadlessAudio audio_;
    HeadlessHttp http_;
    HeadlessAlerts alerts_;
    HeadlessNotifications notifications_;
    HeadlessAnalytics analytics_;
    HeadlessGameService gameService_;
    HeadlessPlatform platform_;
    DrawList picture_;
    std::uint64_t presents_ = 0;
    std::uint64_t polls_ = 0;
};

}  // namespace veltis::engine
