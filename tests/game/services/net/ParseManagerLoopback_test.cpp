// The cloud sync over real HTTP: a back-end and a picture host on 127.0.0.1, started here.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "engine/headless/TempDir.h"
#include "engine/net/CurlHttp.h"
#include "game/services/ParseManager.h"

using namespace veltis;
using nlohmann::json;

namespace {

// The two keys differ, so a request that swapped them between its headers would fail the checks on
// them.
constexpr const char* APP_ID = "AppIdAppIdAppIdAppIdAppIdAppIdAppIdAppId";
constexpr const char* REST_KEY = "RestKeyRestKeyRestKeyRestKeyRestKeyRestK";
// The clock handed to ParseManager stands still at this value, so the stored sync date can be
// compared exactly.
constexpr std::int64_t T0 = 1'700'000'000;

// One request as a handler saw it, copied so a test can read it after the request is gone. A
// header that was not sent reads as an empty string.
struct SeenRequest {
    std::string path;
    std::string query;
    std::string applicationId, restKey, contentType;
    std::string body;
};

// One HTTP server on its own thread plays both hosts: class reads answer what setClass stored,
// pictures a body made from their own path. The handlers run on the server's threads while the
// test thread calls setClass and seen, so both classes and seen_ are used under mutex_.
class CloudServer {
  public:
    // What the class reads answer, by class name: a status and a body.
    std::map<std::string, std::pair<int, std::string>> classes;

    CloudServer() {
        server_.Get(R"(/1/classes/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Must come before the lock below: record takes mutex_ itself, and a std::mutex cannot
            // be locked twice by one thread.
            record(req);
            std::lock_guard lock(mutex_);
            const auto it = classes.find(req.matches[1]);
            if (it == classes.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, "application/json");
        });
        server_.Get(R"(/img/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // A row whose name contains "missing" gets a failed download, with no further set-up
            // in the test.
            if (req.path.find("missing") != std::string::npos) {
                res.status = 404;
                return;
            }
            res.set_content("PNG:" + req.path, "image/png");
        });
        // Bound here, so connections wait in the backlog until the thread accepts them.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A server stopped before it runs would keep listening, and the join would hang.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    // stop() makes the listening call return so the join can finish. A std::thread destroyed while
    // still joinable would end the whole test program.
    ~CloudServer() {
        server_.stop();
        thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/1/"; }
    std::string picture(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/img/" + name;
    }
    void setClass(const std::string& name, int status, const std::string& body) {
        std::lock_guard lock(mutex_);
        classes[name] = {status, body};
    }
    std::vector<SeenRequest> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

  private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        std::string query;
        // Each parameter becomes "key=value&", so an empty string means the request had no query
        // parameters.
        for (const auto& [k, v] : req.params) {
            query += k + "=" + v + "&";
        }
        seen_.push_back({req.path, query, req.get_header_value("X-Parse-Application-Id"),
                         req.get_header_value("X-Parse-REST-API-Key"), req.get_header_value("Content-Type"),
                         req.body});
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A MoreGames row whose fields all derive from one name: "a" gives the picture a.png, the caption
// "a caption" and the store address ending in id=a. Tests can then work out the expected banner
// from the name.
json gameRow(const CloudServer& server, const std::string& name) {
    return {{"objectId", name},
            {"bannerUrl", server.picture(name + ".png")},
            {"textBanner", name + " caption"},
            {"textBannerFr", name + " légende"},
            {"storeUrl", "market://details?id=" + name}};
}

// Wraps the rows as the back-end does, {"results": [...]}; no rows give an empty list, not a
// missing field.
std::string results(const std::vector<json>& rows) {
    return json{{"results", rows}}.dump();
}

// The member order matters: parse needs the server's port and keeps working through http and
// files, so they come first. Destruction runs the other way, and the server outlives the client
// that talks to it.
class ParseManagerLoopbackTest : public ::testing::Test {
  protected:
    CloudServer server;
    engine::TempDir dir;
    engine::Files files{
        engine::Directories{dir.path() / "resources", dir.path() / "documents", dir.path() / "caches"}};
    engine::JsonStore store{files};
    engine::CurlHttp http;
    game::ParseManager parse{http, files, game::ParseSettings{server.base(), APP_ID, REST_KEY},
                             [] { return true; }, [] { return T0; }};

    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "documents");
        std::filesystem::create_directories(dir.path() / "caches");
    }

    // Runs the client until every answer, and every download it started, has come in.
    void settle() {
        // An answer handled in poll() may start picture downloads, which raise the pending count
        // again, so the loop watches the count and not a number of requests. The 400 rounds keep a
        // request that never ends from hanging the run.
        for (int i = 0; i < 400 && http.pendingCount() > 0; ++i) {
            http.waitForActivity(50);
            http.poll();
        }
        ASSERT_EQ(http.pendingCount(), 0u);
    }

    // The picture's address holds a port chosen at run time, so the expected name is asked of
    // ParseManager and not written out.
    std::string cachedName(const std::string& picture) const {
        return game::ParseManager::bannerFileName(server.picture(picture));
    }

    // A set, because directory iteration has no fixed order. The folder must exist, or the
    // iterator throws; SetUp creates both folders the tests list.
    std::set<std::string> namesIn(const std::filesystem::path& path) const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) {
            out.insert(e.path().filename().string());
        }
        return out;
    }
};

TEST_F(ParseManagerLoopbackTest, AFreshSyncStoresTheRowsTheDateAndOneBannerPerPicture) {
    const json row = gameRow(server, "quillet");
    server.setClass("MoreGames", 200, results({row}));
    server.setClass("AppConfiguration", 200, results({{{"property", "ads"}, {"value", false}}}));
    parse.syncDatafromParseServer();
    settle();

    // A single row is stored as the bare object, not as a list of one; the three-row test below
    // shows the list form.
    EXPECT_EQ(store.loadTable("moregameconfigfile"), row);
    EXPECT_EQ(store.loadTable("syncedate"), json::array({T0}));
    EXPECT_EQ(store.loadTable("bannerimagefilenameen"),
              json::array({json::array(
                  {cachedName("quillet.png"), "quillet caption", "market://details?id=quillet"})}));
    EXPECT_EQ(files.readText(cachedName("quillet.png"), engine::BaseDir::Caches), "PNG:/img/quillet.png");

    const auto seen = server.seen();
    // Two class reads and one picture.
    ASSERT_EQ(seen.size(), 3u);
    // The two class reads may arrive in either order, so their paths are compared as a set.
    std::set<std::string> classPaths;
    for (const auto& r : seen) {
        if (r.path.rfind("/1/classes/", 0) == 0) {
            classPaths.insert(r.path);
            EXPECT_EQ(r.applicationId, APP_ID);
            EXPECT_EQ(r.restKey, REST_KEY);
            EXPECT_EQ(r.contentType, "application/json");
            EXPECT_TRUE(r.query.empty());
            EXPECT_TRUE(r.body.empty());
        } else {
            EXPECT_TRUE(r.restKey.empty()) << "the key went to the picture host";
        }
    }
    EXPECT_EQ(classPaths, (std::set<std::string>{"/1/classes/AppConfiguration", "/1/classes/MoreGames"}));
}

TEST_F(ParseManagerLoopbackTest, ThreeRowsMakeAnArrayAndAFailedPictureNoBanner) {
    // The middle row's picture answers 404. Its row is still stored with the others, but only
    // a.png and c.png become banners, and nothing is left in the caches for the failed one.
    const std::vector<json> rows = {gameRow(server, "a"), gameRow(server, "missing"), gameRow(server, "c")};
    server.setClass("MoreGames", 200, results(rows));
    server.setClass("AppConfiguration", 200, results({}));
    parse.syncDatafromParseServer();
    settle();

    EXPECT_EQ(store.loadTable("moregameconfigfile"), json(rows));
    const auto banners = parse.getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    std::set<std::string> names;
    for (const auto& b : *banners) {
        names.insert(b.fileName);
    }
    const std::set<std::string> expected{cachedName("a.png"), cachedName("c.png")};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(namesIn(dir.path() / "caches"), expected);
}

// The two classes give the same answer in each round. The folders are never cleared between
// rounds, so one stray file would fail its own round and those after it.
TEST_F(ParseManagerLoopbackTest, ErrorStatusesAndBadBodiesWriteNothing) {
    const std::pair<int, std::string> answers[] = {
        {500, results({gameRow(server, "a")})},
        {404, "{}"},
        {200, "<html>not json</html>"},
        {200, R"({"results": "none"})"},
        {200, json{{"results", json::array({gameRow(server, std::string(2 * 1024 * 1024, 'x'))})}}.dump()},
    };
    for (const auto& [status, body] : answers) {
        server.setClass("MoreGames", status, body);
        server.setClass("AppConfiguration", status, body);
        parse.syncDatafromParseServer();
        settle();
        EXPECT_TRUE(namesIn(dir.path() / "documents").empty()) << status << " " << body.substr(0, 40);
        EXPECT_TRUE(namesIn(dir.path() / "caches").empty());
    }
}

TEST_F(ParseManagerLoopbackTest, AHostilePictureAddressStaysInTheCaches) {
    json row = gameRow(server, "x");
    // %2F decodes to a slash, so the decoded name reads ../../documents/scoring and would climb
    // out of the caches if used as a path. The server answers 200 for it, so the download itself
    // succeeds.
    row["bannerUrl"] = server.picture("..%2F..%2Fdocuments%2Fscoring");
    json dotted = gameRow(server, "y");
    dotted["bannerUrl"] = server.picture(".hidden");
    server.setClass("MoreGames", 200, results({row, dotted}));
    server.setClass("AppConfiguration", 200, results({}));
    // Taken before the sync, so a new entry beside the caches and documents folders shows up as a
    // difference.
    const auto outside = namesIn(dir.path());
    parse.syncDatafromParseServer();
    settle();

    EXPECT_EQ(namesIn(dir.path()), outside);
    EXPECT_FALSE(files.doesFileExist("scoring", engine::BaseDir::Documents));
    const auto banners = parse.getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    // Both pictures are still kept, under names that are plain files directly in the caches and do
    // not start with a dot.
    ASSERT_EQ(banners->size(), 2u);
    for (const auto& b : *banners) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "caches" / b.fileName)) << b.fileName;
        EXPECT_NE(b.fileName.front(), '.');
    }
}

TEST_F(ParseManagerLoopbackTest, OfflineWritesNothing) {
    // Nothing is expected to listen on port 1, so the connection itself fails. This client shares
    // the fixture's http, which lets settle() wait for its requests too.
    game::ParseManager unreachable{http, files,
                                   game::ParseSettings{"http://127.0.0.1:1/1/", APP_ID, REST_KEY},
                                   [] { return true; }, [] { return T0; }};
    unreachable.syncDatafromParseServer();
    settle();
    EXPECT_TRUE(namesIn(dir.path() / "documents").empty());
}

}  // namespace
