#pragma once
// An HTTP (or HTTPS) server on 127.0.0.1 at a free port, run on its own thread while a test
// lasts. Add routes to server() before start(). A handler that must hold its answer back
// waits at the gate until the test opens it; the server opens it itself when it goes, so
// no test leaves a handler hanging.

#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace veltis::engine {

class LoopbackServer {
  public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
                            std::string scheme = "http");
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }
    void start();
    std::string url(std::string_view path) const;

    // Requests that reached the server at all.
    int hits() const;

    void waitAtGate();
    void openGate();
    int gateArrivals() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool isGateOpen_ = false;
    int gateArrivals_ = 0;
    int hits_ = 0;
};

}  // namespace veltis::engine
