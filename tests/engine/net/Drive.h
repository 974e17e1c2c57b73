#pragma once
// Driving the client the way the loop does, for tests: poll until something holds.

#include <chrono>
#include <functional>
#include <optional>

#include "engine/net/CurlHttp.h"

namespace veltis::engine {

// Polls until done() holds; the bound only stops a broken test.
inline bool drive(CurlHttp& http, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        http.waitForActivity(20);
        http.poll();
    }
    return true;
}

// Catches the answer of one request and counts how often its callback ran.
struct Answer {
    std::optional<HttpResponse> response;
    int calls = 0;

    HttpCallback callback() {
        return [this](const HttpResponse& r) {
            response = r;
            ++calls;
        };
    }
    bool arrived() const { return calls > 0; }
};

}  // namespace veltis::engine
