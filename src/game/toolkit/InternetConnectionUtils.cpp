#include "game/toolkit/InternetConnectionUtils.h"

namespace veltis::game {

InternetConnectionUtils::InternetConnectionUtils(engine::Http& http, std::string probeUrl)
    : http_(http), probeUrl_(std::move(probeUrl)), state_(std::make_shared<State>()) {}

InternetConnectionUtils::~InternetConnectionUtils() = default;

void InternetConnectionUtils::updateInternetStatus(std::function<void()> action) {
    engine::HttpRequest request;
    request.method = "GET";
    request.url = probeUrl_;
    std::weak_ptr<State> weak = state_;
    http_.request(request, [weak, action = std::move(action)](const engine::HttpResponse& response) {
        const auto state = weak.lock();
        if (!state) {
            return;
        }
        // The HTTP layer reports an error status as an error too; a status still means a
        // server answered, so the network is up.
        state->isWorking = !response.isError || response.status > 0;
        if (action) {
            action();
        }
    });
}

}  // namespace veltis::game
