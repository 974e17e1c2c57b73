/*
 * Runs a game::ParseManager over libcurl against whatever server a test names, and offers a small
 * httplib server that notes the requests it gets. The test's own thread drives the client:
 * syncAndSettle() starts a sync, then settle() polls the CurlHttp until nothing is pending. The
 * loopback's handlers run on other threads, so the list they share with the test is guarded by a
 * mutex. A loopback has a usable url() only once start() has bound its port.
 */
#include "CloudClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veltis::integration {

Loopback::Loopback() = default;

// stop() ends the listen loop, which lets join() return. The thread must be joined here, because
// destroying a joinable std::thread ends the program. If start() was never called there is nothing
// to join.
Loopback::~Loopback() {
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Loopback::start() {
    // Binding happens on the caller's thread, so port_ is set before the new thread exists and
    // url() needs no lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Returning before the loop runs would let a quick destructor call stop() too early, and its
    // join() could then wait forever.
    while (!server_.is_running()) {
        std::this_thread::yield();
    }
}

std::string Loopback::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void Loopback::record(const httplib::Request& req) {
    Seen seen{req.path, {}};
    for (const char* name : {"X-Parse-Application-Id", "X-Parse-REST-API-Key"}) {
        // Only headers that were sent are stored, so an empty map means the request carried
        // neither key.
        if (req.has_header(name)) {
            seen.headers[name] = req.get_header_value(name);
        }
    }
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(seen));
}

std::vector<Seen> Loopback::seen() const {
    // The copy is made under the lock, so the caller can walk it while handlers go on appending.
    std::lock_guard lock(mutex_);
    return seen_;
}

CloudClient::CloudClient(std::string baseUrl, std::string applicationId, std::string restKey,
                         game::ParseLimits limits)
    : files_(
          engine::Directories{dir_.path() / "resources", dir_.path() / "documents", dir_.path() / "caches"}),
      store_(files_) {
    std::filesystem::create_directories(dir_.path() / "documents");
    std::filesystem::create_directories(dir_.path() / "caches");
    // The callbacks read isEnglish and now through this at each call, so a test can change them
    // between syncs. parse_ is declared last and so destroyed first, while http_, files_ and log_
    // still exist.
    parse_ = std::make_unique<game::ParseManager>(
        http_, files_,
        game::ParseSettings{std::move(baseUrl), std::move(applicationId), std::move(restKey), limits},
        [this] { return isEnglish; }, [this] { return now; },
        [this](const std::string& line) { log_.push_back(line); });
}

void CloudClient::syncAndSettle() {
    parse_->syncDatafromParseServer();
    settle();
}

void CloudClient::settle() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The count is read again after each poll, so requests started by an answer's callback are
    // waited for too.
    while (http_.pendingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
        http_.waitForActivity(50);
        http_.poll();
    }
    ASSERT_EQ(http_.pendingCount(), 0u) << "the sync did not end within 30 s";
    EXPECT_FALSE(parse_->isSyncing());
}

std::optional<nlohmann::json> CloudClient::document(const std::string& name) const {
    return store_.loadTable(name);
}

bool CloudClient::hasDocument(const std::string& name) const {
    return files_.doesFileExist(name, engine::BaseDir::Documents);
}

std::set<std::string> CloudClient::cachedNames() const {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(cachesDir())) {
        out.insert(entry.path().filename().string());
    }
    return out;
}

std::string CloudClient::cachedText(const std::string& name) const {
    return readFile(cachesDir() / name);
}

engine::HttpResponse fetchNow(engine::CurlHttp& http, const engine::HttpRequest& request) {
    std::optional<engine::HttpResponse> answer;
    http.request(request, [&](const engine::HttpResponse& r) { answer = r; });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answer && std::chrono::steady_clock::now() < giveUp) {
        http.waitForActivity(50);
        http.poll();
    }
    EXPECT_TRUE(answer) << request.method << " " << request.url << " got no answer within 30 s";
    // A function returning a value can't use ASSERT, so a timeout is recorded as a failure and an
    // empty response is returned.
    return answer.value_or(engine::HttpResponse{});
}

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unchanged. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace veltis::integration
