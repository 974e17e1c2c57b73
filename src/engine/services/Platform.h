#pragma once
// The rest of what the platform tells or does: device facts, links, the status bar, and
// what happens to a key nobody handled.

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
    // False when no handler could take the link.
    virtual bool openURL(const std::string& url) = 0;
    virtual void setStatusBarHidden(bool isHidden) = 0;
    virtual void keyNotHandled(const KeyEvent& event) = 0;
    // The game is stopping with this message: show it (the window's last picture), then return.
    virtual void showFatalError(const std::string& message) = 0;
};

}  // namespace veltis::engine
