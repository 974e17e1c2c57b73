#pragma once
// The test harness: an Engine on the headless backend with its own temporary documents and
// caches folders, a virtual clock, input helpers and finders. Nothing is shared between
// two harnesses, so a test may run several.
//
//   Headless h({.resourceDir = VELTIS_ASSETS_DIR "/.."});
//   h.engine().scenes().registerScene("a", ...);
//   h.engine().scenes().gotoScene("a");
//   h.tap(*button);   // queued for the next frame
//   h.advance(500);   // runs every frame in the next 500 ms, in the loop's order

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/TempDir.h"
#include "engine/input/Controller.h"

namespace veltis::engine {

struct HeadlessOptions {
    std::filesystem::path resourceDir;  // the folder holding "assets"; empty: an empty temp folder
    DeviceInfo device;                  // pixel size, model, language, density
    std::uint64_t randomSeed = 1;
    double fps = 30;
    // The texts' measures; none: ApproxFontMetrics. A test that looks at the pixels of text laid
    // out from its width gives the window's own fonts.
    std::shared_ptr<const FontMetrics> fontMetrics = nullptr;
};

class Headless {
  public:
    explicit Headless(HeadlessOptions options = {});
    ~Headless();

    Engine& engine() { return *engine_; }
    HeadlessBackend& backend() { return backend_; }
    const std::filesystem::path& documentsDir() const { return documents_; }
    const std::filesystem::path& cachesDir() const { return caches_; }

    // --- the clock
    double now() const { return clockMs_; }
    // Runs each frame whose time falls in [now, now + ms] not yet run, then sets the clock to now + ms.
    void advance(double ms);
    void advanceFrames(int count);

    // --- input, handled at the next frame
    void touch(TouchPhase phase, double x, double y, int id = 0);
    void tapAt(double x, double y);
    // Taps the centre of the object's box on screen; false (and nothing sent) when the object
    // is not shown.
    bool tap(const DisplayObject& object);
    // began now, moved on each frame between, ended after durationMs: advance to see it all.
    void swipe(double x1, double y1, double x2, double y2, double durationMs, int id = 0);
    // A wheel turn over a content point: dy > 0 scrolls down into the content.
    void wheel(double x, double y, double dy);
    void key(const std::string& keyName, KeyPhase phase, bool isShift = false);
    void pressKey(const std::string& keyName, bool isShift = false);  // down then up
    // A game controller's button, as the backends translate it.
    void controllerButton(ControllerButton button, KeyPhase phase);
    void pressButton(ControllerButton button);  // down then up
    void sendSystemEvent(SystemEventType type);
    void deliverNotification(NotificationEvent event);

    // --- finding, shown or not, in drawing order
    std::vector<std::shared_ptr<Image>> findImages(const std::string& file) const;
    std::vector<std::shared_ptr<Text>> findTexts(const std::string& text) const;
    // Objects whose name field is this label, in drawing order.
    std::vector<DisplayObjectPtr> findNamed(const std::string& name) const;
    // The topmost shown one, or null.
    std::shared_ptr<Image> findShownImage(const std::string& file) const;
    std::shared_ptr<Text> findShownText(const std::string& text) const;

    // --- records
    // Drops what the records hold of the past (sounds played, events logged, alerts closed,
    // requests settled, links opened, keys unhandled), so a long run measures the game's memory,
    // not theirs. What is still open or pending stays.
    void forgetRecords();
    HeadlessAudio& audio() { return backend_.audio(); }
    HeadlessHttp& http() { return backend_.http(); }
    HeadlessAlerts& alerts() { return backend_.alerts(); }
    HeadlessNotifications& notifications() { return backend_.notifications(); }
    HeadlessAnalytics& analytics() { return backend_.analytics(); }
    HeadlessGameService& gameService() { return backend_.gameService(); }
    HeadlessPlatform& platform() { return backend_.platform(); }
    bool documentExists(const std::string& name) const;
    std::optional<nlohmann::json> loadDocument(const std::string& name) const;

  private:
    TempDir temp_;
    std::filesystem::path documents_, caches_;
    HeadlessBackend backend_;
    std::unique_ptr<Engine> engine_;
    double clockMs_ = 0;
};

}  // namespace veltis::engine
