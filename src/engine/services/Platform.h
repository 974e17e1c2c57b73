#pragma once
// The rest of what the platform tells or does: device facts, the wall clock, links, the
// status bar, what happens to a key nobody handled, and the last word of a stopping game.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/InputEvents.h"

namespace veltis::engine {

struct DeviceInfo {
    std::string model = "Desktop";
    bool isSimulator = false;
    int pixelWidth = 640, pixelHeight = 960;
    std::optional<double> dpi;  // approximate density; nothing when unknown
    std::string language = "en";
};

class Platform {
  public:
    virtual ~Platform() = default;
    virtual DeviceInfo device() const = 0;
    // Wall-clock time, seconds since 1970-01-01 00:00 UTC (dates of reminders and syncs).
    virtual std::int64_t utcNowSeconds() const = 0;
    // Processor time the process has used, in ms (the game seeds its random numbers with it).
    virtual double processorTimeMs() const = 0;
    // False when no handler could take the link.
    virtual bool openURL(const std::string& url) = 0;
    virtual void setStatusBarHidden(bool isHidden) = 0;
    virtual void keyNotHandled(const KeyEvent& event) = 0;
    // The game is stopping with this message: show it (the window's last picture), then return.
    virtual void showFatalError(const std::string& message) = 0;
    // Whether the browser promised to keep the saved files (persistent storage); nothing where
    // the question does not arise (the desktop) or no answer came yet.
    virtual std::optional<bool> isStoragePersistent() const { return std::nullopt; }
};

}  // namespace veltis::engine
