/*
 * Runs an httplib server on its own thread from start() until destruction. The test and the
 * server's handlers share the hit count and the gate under one mutex, and a condition variable
 * wakes the handlers waiting there. Once open, the gate stays open.
 */
#include "LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace veltis::engine {

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
    // One request per connection: a kept-alive connection would hold a worker past stop().
    server_->set_keep_alive_max_count(1);
    server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        std::lock_guard lock(mutex_);
        ++hits_;
        // Unhandled passes the request on to the routes; paths without a route are counted too.
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LoopbackServer::~LoopbackServer() {
    // Comes before the join, which would otherwise wait for handlers still held at the gate.
    openGate();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

void LoopbackServer::start() {
    // Binding on the caller's thread means that url() has its port once start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() does nothing to a server that is not running yet, so a short test could outrun it.
    while (!server_->is_running()) {
        std::this_thread::yield();
    }
}

std::string LoopbackServer::url(std::string_view path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int LoopbackServer::hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
}

void LoopbackServer::waitAtGate() {
    std::unique_lock lock(mutex_);
    ++gateArrivals_;
    gateChanged_.notify_all();
    // Returns at once if the gate is already open; after 30 s the handler goes on regardless.
    gateChanged_.wait_for(lock, std::chrono::seconds(30), [this] { return isGateOpen_; });
}

void LoopbackServer::openGate() {
    std::lock_guard lock(mutex_);
    isGateOpen_ = true;
    gateChanged_.notify_all();
}

int LoopbackServer::gateArrivals() const {
    std::lock_guard lock(mutex_);
    return gateArrivals_;
}

}  // namespace veltis::engine
