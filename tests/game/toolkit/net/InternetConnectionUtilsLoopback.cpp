#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/CurlHttp.h"
#include "game/toolkit/InternetConnectionUtils.h"

using namespace veltis;
using namespace veltis::game;

namespace {

// A plain-HTTP server on 127.0.0.1 answering every GET with the status it is told.
class LoopbackServer {
  public:
    explicit LoopbackServer(int status) {
        server_.Get(".*", [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content("<html>home</html>", "text/html");
            // No kept-alive connection for stop() to wait out.
            res.set_header("Connection", "close");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("cannot bind a loopback port");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A server stopped before it runs would keep listening.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer() { stop(); }
    void stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Polls the client the way the loop does until the probe's action ran; the deadline only
// keeps a broken client from hanging the suite.
bool probe(engine::CurlHttp& http, InternetConnectionUtils& connection) {
    bool ran = false;
    connection.updateInternetStatus([&] { ran = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ran && std::chrono::steady_clock::now() < deadline) {
        http.waitForActivity(50);
        http.poll();
    }
    return ran;
}

class AnyStatusOverTheNetwork : public testing::TestWithParam<int> {};

TEST_P(AnyStatusOverTheNetwork, ServerUpMeansWorking) {
    LoopbackServer server(GetParam());
    engine::CurlHttp http;
    InternetConnectionUtils connection(http, server.url());
    ASSERT_TRUE(probe(http, connection));
    EXPECT_TRUE(connection.isWorking());
}

INSTANTIATE_TEST_SUITE_P(Codes, AnyStatusOverTheNetwork, testing::Values(200, 301, 404, 500));

TEST(InternetConnectionUtilsOverTheNetwork, ServerDownMeansNotWorking) {
    LoopbackServer server(200);
    const std::string url = server.url();
    engine::CurlHttp http;
    InternetConnectionUtils connection(http, url);
    ASSERT_TRUE(probe(http, connection));
    ASSERT_TRUE(connection.isWorking());
    server.stop();
    ASSERT_TRUE(probe(http, connection));
    EXPECT_FALSE(connection.isWorking());
}

}  // namespace
