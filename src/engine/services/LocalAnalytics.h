#pragma once
// Analytics on the desktop: each named event is appended, with its UTC time, to a plain log in
// the documents directory, so a developer can see what a session reported. The service key is
// only remembered as given; it is never written out.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/services/Analytics.h"

namespace veltis::engine {

class LocalAnalytics : public Analytics {
  public:
    static constexpr const char* LOG_FILE = "analytics.log";
    // Past this size the log starts again, so it cannot grow without bound.
    static constexpr std::uintmax_t MAX_BYTES = 1024 * 1024;

    LocalAnalytics(std::filesystem::path documents, std::function<std::int64_t()> nowUtcSeconds);

    void init(const std::string& key) override;
    void logEvent(const std::string& name) override;

    bool isInitialised() const { return isInitialised_; }

  private:
    std::filesystem::path file_;
    std::function<std::int64_t()> now_;
    bool isInitialised_ = false;
};

}  // namespace veltis::engine
