#pragma once
// Analytics that only remember: the keys it was started with and every event, in order.

#include <string>
#include <vector>

#include "engine/services/Analytics.h"

namespace veltis::engine {

class HeadlessAnalytics : public Analytics {
  public:
    void init(const std::string& key) override { keys_.push_back(key); }
    void logEvent(const std::string& name) override { events_.push_back(name); }
    const std::vector<std::string>& initKeys() const { return keys_; }
    const std::vector<std::string>& events() const { return events_; }
    void forgetEvents() { events_.clear(); }

  private:
    std::vector<std::string> keys_, events_;
};

}  // namespace veltis::engine
