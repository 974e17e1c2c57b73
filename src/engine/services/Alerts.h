#pragma once
// Alerts with a title, a message and buttons. show() returns at once; the answer arrives in
// a later frame: a click with the 1-based button number, or a cancellation. The focus ring
// starts on the first button unless the question says otherwise: one whose first answer
// destroys something starts it on the safe answer, so that Enter twice keeps everything.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
    // focusedButton: the 1-based button the focus ring starts on.
    AlertId show(const std::string& title, const std::string& message,
                 const std::vector<std::string>& buttons, AlertCallback callback, int focusedButton = 1) {
        return showAlert(title, message, buttons, std::move(callback), focusedButton);
    }
    // Closes it; its callback gets a cancellation.
    virtual void cancel(AlertId id) = 0;

  protected:
    virtual AlertId showAlert(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons, AlertCallback callback,
                              int focusedButton) = 0;
};

}  // namespace veltis::engine
