#pragma once
// Named analytics events, after an init with the service key.

#include <string>

namespace veltis::engine {

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void init(const std::string& key) = 0;
    virtual void logEvent(const std::string& name) = 0;
};

}  // namespace veltis::engine
