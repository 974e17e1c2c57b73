#pragma once
// Local notifications scheduled at a UTC time, and the application icon's badge number.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace veltis::engine {

struct LocalNotification {
    std::int64_t utcSeconds = 0;  // seconds since 1970-01-01 00:00 UTC
    std::string alert;
    int badge = 0;
    std::string sound;
    nlohmann::json custom = nlohmann::json::object();
};

class Notifications {
  public:
    virtual ~Notifications() = default;
    // Returns an id (> 0).
    virtual std::uint64_t schedule(const LocalNotification& notification) = 0;
    virtual void cancel(std::uint64_t id) = 0;
    virtual void cancelAll() = 0;
    virtual void setBadge(int number) = 0;
    virtual int badge() const = 0;
};

}  // namespace veltis::engine
