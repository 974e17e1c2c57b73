#pragma once
// Device facts and links on the desktop: model "Desktop", never a simulator, the window's
// pixel size and the display's density, the chosen language. Links open in the desktop's
// handler, web addresses only. A fatal message is shown by the window's own handler.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/sdl/SdlLog.h"
#include "engine/services/Platform.h"

namespace veltis::engine::sdl {

// The first language of SDL's preferred locales ("" when it names none).
std::string preferredSystemLanguage();

// Links the desktop opens: http and https addresses only, so that an address from a
// downloaded file cannot start some other program through the desktop's handler.
bool isOpenableURL(const std::string& url);

class SdlPlatform : public Platform {
  public:
    SdlPlatform(DeviceInfo device, std::function<void(const std::string&)> showFatal,
                LogSink log = logToStderr)
        : device_(std::move(device)), showFatal_(std::move(showFatal)), log_(std::move(log)) {}

    DeviceInfo device() const override { return device_; }
    std::int64_t utcNowSeconds() const override;
    double processorTimeMs() const override;
    bool openURL(const std::string& url) override;
    void setStatusBarHidden(bool) override {}
    void keyNotHandled(const KeyEvent&) override {}
    void showFatalError(const std::string& message) override;
    std::optional<bool> isStoragePersistent() const override {
        return storageQuestion_ ? storageQuestion_() : std::nullopt;
    }
    // The browser's page answers isStoragePersistent(); elsewhere it stays unasked.
    void setStorageQuestion(std::function<std::optional<bool>()> ask) { storageQuestion_ = std::move(ask); }

  private:
    DeviceInfo device_;
    std::function<void(const std::string&)> showFatal_;
    LogSink log_;
    std::function<std::optional<bool>()> storageQuestion_;
};

}  // namespace veltis::engine::sdl
