#include "game/StartUp.h"

#include <algorithm>
#include <cmath>

#include "game/toolkit/device.h"

namespace veltis::game {

StartUp::StartUp(engine::Engine& engine, Game& game) : engine_(engine), game_(game) {}

// The listeners capture this, so they have to be removed before the object goes away.
StartUp::~StartUp() {
    engine_.input().removeSystemListener(systemListener_);
    engine_.input().removeNotificationListener(notificationListener_);
}

namespace {

// The launch pictures and their sizes in content units.
struct LaunchPicture {
    const char* file;
    double width, height;
};
constexpr LaunchPicture LAUNCH_PICTURES[] = {
    {"assets/splash/splashi4.png", 320, 480},
    {"assets/splash/splashi5.png", 320, 568},
    {"assets/splash/splashipadr.png", 360, 480},
};

// Android phones have one of their own; elsewhere (a browser, a window of any shape) the picture
// whose shape is nearest the content area's: it is drawn at its own aspect.
const LaunchPicture& launchPictureOf(const engine::DeviceInfo& device) {
    if (device::isAndroidPhone(device)) {
        return LAUNCH_PICTURES[1];
    }
    const engine::ContentSize content = engine::contentSizeForPixels(device.pixelWidth, device.pixelHeight);
    const double aspect = content.width > 0 ? static_cast<double>(content.height) / content.width : 1.5;
    const LaunchPicture* best = &LAUNCH_PICTURES[0];
    for (const auto& p : LAUNCH_PICTURES) {
        if (std::abs(std::log(p.height / p.width / aspect)) <
            std::abs(std::log(best->height / best->width / aspect))) {
            best = &p;
        }
    }
    return *best;
}

}  // namespace

std::string StartUp::launchPictureFor(const engine::DeviceInfo& device) {
    return launchPictureOf(device).file;
}

void StartUp::run(std::string firstScene) {
    firstScene_ = std::move(firstScene);
    engine_.setBackgroundColor({1, 1, 1});
    engine_.audio().setAmbientMode(true);
    engine_.platform().setStatusBarHidden(true);

    // The launch picture at its own aspect, as large as the content area holds it.
    const auto content = engine_.content();
    const LaunchPicture& picture = launchPictureOf(engine_.platform().device());
    const double fit = std::min(content.width / picture.width, content.height / picture.height);
    launchPicture_ =
        engine_.newImage(&engine_.stage(), picture.file, picture.width * fit, picture.height * fit);
    launchPicture_->x = content.width / 2.0;
    launchPicture_->y = content.height / 2.0;

    engine_.performWithDelay(SEED_DELAY_MS, [this] {
        engine_.random().setSeed(static_cast<std::uint64_t>(engine_.platform().processorTimeMs()));
    });

    game_.config.init();
    game_.version.checkVersionForUpdate();
    engine_.performWithDelay(AFTER_FIRST_FRAME_MS, [this] { game_.unlockedLevels.unlockLevelIfNecessary(); });

    systemListener_ =
        engine_.input().addSystemListener([this](const engine::SystemEvent& e) { onSystemEvent(e); });
    notificationListener_ = engine_.input().addNotificationListener(
        [this](const engine::NotificationEvent&) { engine_.notifications().setBadge(0); });
    game_.backNavigation.detectKeyBackPress();
}

void StartUp::onSystemEvent(const engine::SystemEvent& event) {
    // The language follows the device at every event.
    game_.texts.init();
    game_.errors.init();
    switch (event.type) {
        case engine::SystemEventType::ApplicationStart:
            engine_.performWithDelay(LAUNCH_PICTURE_MS, [this] {
                if (launchPicture_) {
                    launchPicture_->removeSelf();
                    launchPicture_.reset();
                }
                engine_.scenes().gotoScene(firstScene_);
            });
            // The network (and the library it needs) and the notification store's write wait
            // until the launch picture is shown.
            engine_.performWithDelay(AFTER_FIRST_FRAME_MS, [this] {
                game_.parse.syncDatafromParseServer();
                game_.progressSync.syncNow();
                game_.notifications.cancelNotificationsFired();
            });
            break;
        case engine::SystemEventType::ApplicationResume:
            game_.notifications.cancelNotificationsFired();
            engine_.performWithDelay(CONNECTIVITY_DELAY_MS,
                                     [this] { game_.internet.updateInternetStatus(); });
            game_.parse.syncDatafromParseServer();
            game_.progressSync.syncNow();
            break;
        case engine::SystemEventType::ApplicationSuspend:
            game_.progressSync.syncNow();
            if (game_.config.gameConfig.isReminderOn()) {
                game_.notifications.fireNotificationsIfNecessary();
            }
            break;
        case engine::SystemEventType::ApplicationExit:
            break;
    }
}

}  // namespace veltis::game
