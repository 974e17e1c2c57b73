/*
 * Runs CurlHttp against real servers on the loopback to check which redirects it follows. One
 * server answers with redirects, either within itself or to a second server that records the
 * requests reaching it. That record shows whether a refused redirect was stopped before anything
 * was sent. The TLS part repeats this with an https server that points to plain http.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "Drive.h"
#include "LoopbackServer.h"
#include "SelfSignedCert.h"
#include "engine/headless/TempDir.h"
#include "engine/net/CurlHttp.h"

namespace veltis::engine {
namespace {

// Records the key header of every request it gets and answers "landed".
struct Target {
    Target() {
        loop.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server while the test reads the list from its
            // own, so both sides take the lock.
            std::lock_guard lock(mutex);
            // A request without the header adds an empty string, so the size of the list is the
            // number of requests.
            keys.push_back(req.get_header_value("X-Key"));
            res.set_content("landed", "text/plain");
        });
        loop.start();
    }
    std::vector<std::string> seenKeys() {
        std::lock_guard lock(mutex);
        return keys;
    }
    LoopbackServer loop;
    std::mutex mutex;
    std::vector<std::string> keys;
};

// Sends "/away" to another address, "/hop/N" N times to itself before a long answer.
void addRedirects(httplib::Server& s, std::string away) {
    // The address is captured by value because the handler runs long after this function has
    // returned.
    s.Get("/away", [away](const httplib::Request&, httplib::Response& res) { res.set_redirect(away); });
    // The number counts down: /hop/2 redirects to /hop/1, that to /hop/0, and only this last one
    // answers with the key it received.
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        if (left > 0) {
            res.set_redirect("/hop/" + std::to_string(left - 1));
            // Large enough to be noticed if a redirect's body found its way into the final answer
            // or file.
            res.set_content(std::string(5000, 'r'), "text/plain");  // a redirect's own body
        } else {
            res.set_content("arrived with " + req.get_header_value("X-Key"), "text/plain");
        }
    });
}

HttpResponse fetch(CurlHttp& http, const std::string& url, bool isSameOriginOnly) {
    HttpRequest r = HttpRequest::get(url);
    r.headers["X-Key"] = "secret-key";
    r.isSameOriginOnly = isSameOriginOnly;
    Answer answer;
    http.request(r, answer.callback());
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value; without an
    // answer the caller gets a default response.
    EXPECT_TRUE(drive(http, [&] { return answer.arrived(); }));
    return answer.response.value_or(HttpResponse{});
}

class CurlHttpRedirectTest : public ::testing::Test {
  protected:
    CurlHttpRedirectTest() {
        // Both servers are members and so already built here. The target was started by its own
        // constructor, so its address is known before the redirect to it is set up.
        addRedirects(origin.server(), other.loop.url("/elsewhere"));
        origin.start();
    }
    Target other;
    LoopbackServer origin;
    CurlHttp http;
};

// The two servers differ only in their port, which is enough to make another origin. The empty
// record shows that the refusal came before any request, and so the key, was sent there.
TEST_F(CurlHttpRedirectTest, ASameOriginRequestStopsAtARedirectToAnotherPort) {
    const HttpResponse a = fetch(http, origin.url("/away"), true);
    EXPECT_TRUE(a.isError);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.errorMessage, "redirect to another origin refused");
    EXPECT_TRUE(a.body.empty());
    EXPECT_TRUE(other.seenKeys().empty());
}

TEST_F(CurlHttpRedirectTest, ASameOriginRequestFollowsItsOwnOriginsHopsWithItsHeaders) {
    const HttpResponse a = fetch(http, origin.url("/hop/3"), true);
    EXPECT_FALSE(a.isError) << a.errorMessage;
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "arrived with secret-key");
}

// Six redirects are too many while the three of the test above are followed, so the limit lies in
// between.
TEST_F(CurlHttpRedirectTest, ASameOriginRequestStillStopsAfterAFewHops) {
    const HttpResponse a = fetch(http, origin.url("/hop/6"), true);
    EXPECT_TRUE(a.isError);
    EXPECT_EQ(a.errorMessage, "too many redirects");
}

TEST_F(CurlHttpRedirectTest, AnyOtherRequestFollowsToAnotherOrigin) {
    const HttpResponse a = fetch(http, origin.url("/away"), false);
    EXPECT_FALSE(a.isError) << a.errorMessage;
    EXPECT_EQ(a.body, "landed");
    EXPECT_EQ(other.seenKeys().size(), 1u);
}

// The two redirects on the way carry 5000 bytes each. Had they been written to the file, its text
// would start with them instead of the last answer.
TEST_F(CurlHttpRedirectTest, ASameOriginDownloadKeepsOnlyTheLastAnswer) {
    TempDir dir;
    HttpRequest r = HttpRequest::get(origin.url("/hop/2"));
    r.headers["X-Key"] = "k";
    r.isSameOriginOnly = true;
    Answer answer;
    http.download(r, dir.path() / "file", answer.callback());
    ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
    ASSERT_FALSE(answer.response->isError) << answer.response->errorMessage;
    std::ifstream in(dir.path() / "file");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "arrived with k");
}

// An https server whose "/away" sends the client to plain http on the loopback.
struct TlsRedirector {
    explicit TlsRedirector(const std::string& away)
        : cert("IP:127.0.0.1"), loop(std::make_unique<httplib::SSLServer>(cert.cert(), cert.key()), "https") {
        addRedirects(loop.server(), away);
        loop.start();
        std::ofstream(caDir.path() / "trusted.pem") << cert.pem();
    }
    SelfSignedCert cert;
    LoopbackServer loop;
    TempDir caDir;
};

TEST(CurlHttpRedirectTls, NoRedirectLeadsFromHttpsToHttp) {
    Target plain;
    TlsRedirector tls(plain.loop.url("/in-clear"));
    CurlHttp http(CurlHttpOptions{.caFile = tls.caDir.path() / "trusted.pem"});
    // The step down to plain http is refused for both kinds of request, even the one that may
    // otherwise follow to another origin.
    for (const bool isSameOriginOnly : {false, true}) {
        SCOPED_TRACE(isSameOriginOnly);
        const HttpResponse a = fetch(http, tls.loop.url("/away"), isSameOriginOnly);
        EXPECT_TRUE(a.isError);
        EXPECT_TRUE(a.body.empty());
    }
    EXPECT_TRUE(plain.seenKeys().empty());
    // while https hops within the server still work
    EXPECT_EQ(fetch(http, tls.loop.url("/hop/1"), false).body, "arrived with secret-key");
}

}  // namespace
}  // namespace veltis::engine
