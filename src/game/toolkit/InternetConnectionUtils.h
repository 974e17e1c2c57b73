#pragma once
// The connectivity flag the online features check first. A probe is one GET of a public
// home page (the address is a setting); any complete answer, whatever its status, means the
// network works, a network failure means it does not. Nothing waits for the answer.

#include <functional>
#include <memory>
#include <string>

#include "engine/services/Http.h"

namespace veltis::game {

class InternetConnectionUtils {
  public:
    InternetConnectionUtils(engine::Http& http, std::string probeUrl);
    ~InternetConnectionUtils();
    InternetConnectionUtils(const InternetConnectionUtils&) = delete;
    InternetConnectionUtils& operator=(const InternetConnectionUtils&) = delete;

    // Runs the action, if any, once the answer has set the flag. With several probes out,
    // the last answer decides.
    void updateInternetStatus(std::function<void()> action = {});
    bool isWorking() const { return state_->isWorking; }
    const std::string& probeUrl() const { return probeUrl_; }

  private:
    // Shared with the answers still on their way, so one arriving after this module is gone
    // finds it gone and does nothing.
    struct State {
        bool isWorking = false;
    };
    engine::Http& http_;
    std::string probeUrl_;
    std::shared_ptr<State> state_;
};

}  // namespace veltis::game
