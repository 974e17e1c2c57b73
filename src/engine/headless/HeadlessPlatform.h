#pragma once
// Device facts set by the test, and a record of links opened, the status bar and keys
// that no listener handled.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Platform.h"

namespace veltis::engine {

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(DeviceInfo device) : device_(std::move(device)) {}

    DeviceInfo device() const override { return device_; }
    // Follows the virtual clock from a start the test may set (2026-01-01 00:00 UTC by default).
    std::int64_t utcNowSeconds() const override {
        return utcStartSeconds_ + static_cast<std::int64_t>(clockMs_ / 1000);
    }
    double processorTimeMs() const override { return processorTimeMs_; }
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
    // Makes utcNowSeconds() answer `seconds` now, and count on with the virtual clock.
    void setUtcNow(std::int64_t seconds) {
        utcStartSeconds_ = seconds - static_cast<std::int64_t>(clockMs_ / 1000);
    }
    void setProcessorTimeMs(double ms) { processorTimeMs_ = ms; }
    // What isStoragePersistent() answers, as a browser would.
    void setStoragePersistent(std::optional<bool> isPersistent) { storagePersistent_ = isPersistent; }
    std::optional<bool> isStoragePersistent() const override { return storagePersistent_; }
    void setClockMs(double ms) { clockMs_ = ms; }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    bool isStatusBarHidden() const { return isStatusBarHidden_; }
    const std::vector<KeyEvent>& unhandledKeys() const { return unhandledKeys_; }
    const std::vector<std::string>& fatalErrors() const { return fatalErrors_; }
    void forgetOpenedAndUnhandled() {
        openedURLs_.clear();
        unhandledKeys_.clear();
    }

  private:
    DeviceInfo device_;
    std::int64_t utcStartSeconds_ = 1767225600;
    double clockMs_ = 0;
    double processorTimeMs_ = 12;
    std::optional<bool> storagePersistent_;
    std::vector<std::string> openedURLs_;
    bool isStatusBarHidden_ = false;
    std::vector<KeyEvent> unhandledKeys_;
    std::vector<std::string> fatalErrors_;
};

}  // namespace veltis::engine
