#pragma once
// Device facts set by the test, and a record of links opened, the status bar and keys
// that no listener handled.

#include <string>
#include <vector>

#include "engine/services/Platform.h"

namespace veltis::engine {

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(DeviceInfo device) : device_(std::move(device)) {}

    DeviceInfo device() const override { return device_; }
    bool openURL(const std::string& url) override {
        openedURLs_.push_back(url);
        return true;
    }
    void setStatusBarHidden(bool isHidden) override { isStatusBarHidden_ = isHidden; }
    void keyNotHandled(const KeyEvent& event) override { unhandledKeys_.push_back(event); }
    void showFatalError(const std::string& message) override { fatalErrors_.push_back(message); }

    // Takes effect for what reads the device from now on (the content area is fixed).
    void setDevice(DeviceInfo device) { device_ = std::move(device); }
    void setLanguage(std::string language) { device_.language = std::move(language); }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    bool isStatusBarHidden() const { return isStatusBarHidden_; }
    const std::vector<KeyEvent>& unhandledKeys() const { return unhandledKeys_; }
    const std::vector<std::string>& fatalErrors() const { return fatalErrors_; }

  private:
    DeviceInfo device_;
    std::vector<std::string> openedURLs_;
    bool isStatusBarHidden_ = false;
    std::vector<KeyEvent> unhandledKeys_;
    std::vector<std::string> fatalErrors_;
};

}  // namespace veltis::engine
