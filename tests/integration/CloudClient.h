#pragma once
// The game's cloud client as the game runs it, over libcurl, with documents and caches in a
// fresh folder, and the helpers the integration suites share: a picture host on the loopback
// and a synchronous request for setting up the real server.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RealServer.h"
#include "engine/headless/TempDir.h"
#include "engine/net/CurlHttp.h"
#include "game/services/ParseManager.h"

namespace veltis::integration {

// What a loopback server saw of one request.
struct Seen {
    std::string path;
    std::map<std::string, std::string> headers;  // only the Parse key headers
};

// An httplib server on 127.0.0.1 at a free port, on its own thread while the object lives.
class Loopback {
  public:
    Loopback();
    ~Loopback();
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    httplib::Server& server() { return server_; }
    void start();
    std::string url(const std::string& path) const;
    // Records the request; handlers call it first.
    void record(const httplib::Request& req);
    std::vector<Seen> seen() const;

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

class CloudClient {
  public:
    CloudClient(std::string baseUrl, std::string applicationId, std::string restKey,
                game::ParseLimits limits = {});

    // Starts a sync as a start or resume does, and runs the client until it is done.
    void syncAndSettle();
    // Runs the client until no request is in flight (bounded: a stuck sync fails the test).
    void settle();

    std::optional<nlohmann::json> document(const std::string& name) const;
    bool hasDocument(const std::string& name) const;
    std::filesystem::path cachesDir() const { return dir_.path() / "caches"; }
    std::set<std::string> cachedNames() const;
    std::string cachedText(const std::string& name) const;
    std::vector<std::string> log() const { return log_; }

    bool isEnglish = true;
    std::int64_t now = 1'700'000'000;
    game::ParseManager& parse() { return *parse_; }
    engine::CurlHttp& http() { return http_; }

  private:
    engine::TempDir dir_;
    engine::Files files_;
    engine::JsonStore store_;
    engine::CurlHttp http_;
    std::vector<std::string> log_;
    std::unique_ptr<game::ParseManager> parse_;
};

// One request, waited for (at most 30 s).
engine::HttpResponse fetchNow(engine::CurlHttp& http, const engine::HttpRequest& request);

std::string readFile(const std::filesystem::path& path);

}  // namespace veltis::integration
