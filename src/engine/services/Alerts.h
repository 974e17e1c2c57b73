#pragma once
// Alerts with a title, a message and buttons. show() returns at once; the answer arrives in
// a later frame: a click with the 1-based button number, or a cancellation.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veltis::engine {

struct AlertAnswer {
    bool isCancelled = false;
    int index = 0;  // 1-based button clicked; 0 when cancelled
};

using AlertCallback = std::function<void(const AlertAnswer&)>;

struct AlertId {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AlertId&) const = default;
};

class Alerts {
  public:
    virtual ~Alerts() = default;
    virtual AlertId show(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons, AlertCallback callback) = 0;
    // Closes it; its callback gets a cancellation.
    virtual void cancel(AlertId id) = 0;
};

}  // namespace veltis::engine
