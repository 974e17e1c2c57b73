/*
 * Exercises the HTTP client against a real server on the loopback interface. The fixture registers
 * the routes and starts the server, whose handlers run on its own threads; the client runs on the
 * test's thread and makes progress only while drive() polls it. A test queues requests, each with
 * an Answer that must outlive it, drives until they are done and then compares the answers.
 * Handlers report back through seen, under mutex, and through the server's gate and hit counters.
 */
#include "engine/net/CurlHttp.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "Drive.h"
#include "LoopbackServer.h"

namespace veltis::engine {
namespace {

// Copies of what a handler received, since the request object is gone by the time the test looks.
struct Seen {
    std::string method;
    std::string appId;
    std::string restKey;
    std::string contentType;
    std::string body;
};

// GoogleTest builds a new fixture for each test, so seen, the hit count and the gate start fresh
// every time.
class CurlHttpTest : public ::testing::Test {
  protected:
    CurlHttpTest() {
        httplib::Server& s = loop.server();
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            // Requests sent together can be handled on several server threads at once.
            std::lock_guard lock(mutex);
            seen.push_back({req.method, req.get_header_value("X-Parse-Application-Id"),
                            req.get_header_value("X-Parse-REST-API-Key"),
                            req.get_header_value("Content-Type"), req.body});
            // Sent in mixed case on purpose: the test looks it up as "x-answer", so the client has
            // to store header names in lower case.
            res.set_header("X-Answer", "42");
            res.set_content("echoed " + req.method, "text/plain");
        };
        s.Get("/echo", echo)
            .Post("/echo", echo)
            .Put("/echo", echo)
            .Patch("/echo", echo)
            .Delete("/echo", echo);
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Keeps the request unanswered until the test opens the gate, and counts its arrival
            // so that the test can tell when it is in flight.
            loop.waitAtGate();
            res.set_content("late", "text/plain");
        });
        s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        // No length announced, and no end: only the client's cap can stop it.
        s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    const std::string chunk(16 * 1024, 'y');
                    // Returning false aborts the transfer. That happens when the client has gone
                    // and the write fails, or after 65536 chunks of 16 KiB, 1 GiB in all, so a
                    // client without a cap still cannot stream forever.
                    return offset < (std::size_t{1} << 30) && sink.write(chunk.data(), chunk.size());
                });
        });
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left > 0) {
                // Counts down by one per redirect: /hop/2 leads to /hop/1, then to /hop/0, which
                // answers. The number in the path is thus the number of redirects to follow.
                res.set_redirect("/hop/" + std::to_string(left - 1));
            } else {
                res.set_content("arrived", "text/plain");
            }
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/to-ftp",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/"); });
        // Last, because the routes must be in place before the server thread begins to serve.
        loop.start();
    }

    // Sets nothing but the URL; a test overrides the method, limits or headers it is about.
    HttpRequest get(const std::string& path) {
        HttpRequest r;
        r.url = loop.url(path);
        return r;
    }

    LoopbackServer loop;
    CurlHttp http;  // after the server: it goes first and closes its connections
    std::mutex mutex;
    std::vector<Seen> seen;
};

TEST_F(CurlHttpTest, SendsMethodHeadersAndBody) {
    struct Case {
        const char* method;
        const char* body;
    };
    // Must outlive cases, which holds only a pointer into this string.
    const std::string large(300 * 1024, 'b');  // big enough that curl would wait for "100 Continue"
    const Case cases[] = {
        {"GET", ""}, {"POST", R"({"score":12})"}, {"PUT", large.c_str()}, {"PATCH", "p"}, {"DELETE", ""}};
    // Sized once and never grown: each callback keeps the address of its Answer, which a
    // reallocation would leave dangling.
    std::vector<Answer> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HttpRequest r = get("/echo");
        r.method = cases[i].method;
        r.body = cases[i].body;
        // A different id per case ties each recorded request to the one sent: PUT, at index 2,
        // must arrive with "app-2".
        r.headers = {{"X-Parse-Application-Id", "app-" + std::to_string(i)},
                     {"X-Parse-REST-API-Key", "key"},
                     {"Content-Type", "application/json"}};
        http.request(r, answers[i].callback());
    }
    ASSERT_TRUE(drive(http, [&] { return http.pendingCount() == 0; }));
    // A handler records its request before its answer can leave, so with every answer in, seen is
    // complete.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].method);
        // Found by method rather than by position, because concurrent requests may arrive in any
        // order.
        const auto it = std::find_if(seen.begin(), seen.end(),
                                     [&](const Seen& s) { return s.method == cases[i].method; });
        ASSERT_NE(it, seen.end());
        EXPECT_EQ(it->appId, "app-" + std::to_string(i));
        EXPECT_EQ(it->restKey, "key");
        EXPECT_EQ(it->contentType, "application/json");
        EXPECT_EQ(it->body, cases[i].body);
        ASSERT_EQ(answers[i].calls, 1);
        const HttpResponse& a = *answers[i].response;
        EXPECT_FALSE(a.isError) << a.errorMessage;
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, std::string("echoed ") + cases[i].method);
        EXPECT_EQ(a.headers.count("x-answer") ? a.headers.at("x-answer") : "", "42");
    }
}

TEST_F(CurlHttpTest, StatusFrom400IsAnErrorThatKeepsItsStatus) {
    struct Case {
        int status;
        bool isError;
    };
    // 399 and 400 mark the two sides of the boundary. The 3xx cases carry no Location header, so
    // they are final answers and not redirects.
    const Case cases[] = {{200, false}, {204, false}, {304, false}, {399, false},
                          {400, true},  {404, true},  {500, true},  {503, true}};
    std::vector<Answer> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        http.request(get("/status/" + std::to_string(cases[i].status)), answers[i].callback());
    }
    ASSERT_TRUE(drive(http, [&] { return http.pendingCount() == 0; }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].status);
        ASSERT_EQ(answers[i].calls, 1);
        const HttpResponse& a = *answers[i].response;
        EXPECT_EQ(a.isError, cases[i].isError) << a.errorMessage;
        EXPECT_EQ(a.status, cases[i].status);
        EXPECT_EQ(a.errorMessage.empty(), !cases[i].isError);
    }
}

TEST_F(CurlHttpTest, TimeOutIsAnError) {
    HttpRequest r = get("/hold");
    // Far below the 30 s a handler waits at the gate, so it is the client's limit that ends the
    // request.
    r.timeoutMs = 200;
    Answer answer;
    http.request(r, answer.callback());
    ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
    EXPECT_EQ(loop.gateArrivals(), 1);  // the server had it: not a connection failure
    EXPECT_TRUE(answer.response->isError);
    EXPECT_EQ(answer.response->status, 0);
    EXPECT_EQ(answer.response->errorMessage, "timed out after 200 ms");
    EXPECT_TRUE(answer.response->body.empty());
}

TEST_F(CurlHttpTest, AnswerOverTheCapIsAnError) {
    struct Case {
        const char* path;
        std::size_t maxBytes;
        bool isError;
    };
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and 1001 do not. For the endless stream,
    // a cap of 64 KiB is filled exactly by four chunks of 16 KiB, and the fifth goes over it.
    const Case cases[] = {
        {"/bytes/1000", 1000, false},  {"/bytes/1001", 1000, true},  // announced length
        {"/bytes/0", 0, false},        {"/bytes/1", 0, true},        // a cap of 0 allows nothing
        {"/endless", 64 * 1024, true},                               // stopped while streaming
    };
    std::vector<Answer> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HttpRequest r = get(cases[i].path);
        r.maxBytes = cases[i].maxBytes;
        http.request(r, answers[i].callback());
    }
    ASSERT_TRUE(drive(http, [&] { return http.pendingCount() == 0; }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        ASSERT_EQ(answers[i].calls, 1);
        const HttpResponse& a = *answers[i].response;
        EXPECT_EQ(a.isError, cases[i].isError);
        if (cases[i].isError) {
            EXPECT_EQ(a.errorMessage, "answer larger than " + std::to_string(cases[i].maxBytes) + " bytes");
            // The server did answer 200, but an answer over the cap loses both its status and its
            // body, unlike a 4xx or 5xx, which keeps its status.
            EXPECT_EQ(a.status, 0);
            EXPECT_TRUE(a.body.empty());
        } else {
            // The accepted cases ask for exactly as many bytes as their cap allows, so the cap
            // doubles as the expected size.
            EXPECT_EQ(a.body.size(), cases[i].maxBytes);
        }
    }
}

TEST_F(CurlHttpTest, RedirectsFollowAFewAndOnlyToHttp) {
    struct Case {
        const char* path;
        bool isError;
    };
    // Five redirects are followed and a sixth is an error. The last two cases need just one
    // redirect each, so it is the target's scheme that fails them, not the count.
    const Case cases[] = {{"/hop/5", false}, {"/hop/6", true}, {"/to-file", true}, {"/to-ftp", true}};
    std::vector<Answer> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        http.request(get(cases[i].path), answers[i].callback());
    }
    ASSERT_TRUE(drive(http, [&] { return http.pendingCount() == 0; }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        ASSERT_EQ(answers[i].calls, 1);
        const HttpResponse& a = *answers[i].response;
        EXPECT_EQ(a.isError, cases[i].isError) << a.errorMessage;
        EXPECT_EQ(a.body, cases[i].isError ? "" : "arrived");
    }
}

TEST_F(CurlHttpTest, OnlyHttpAndHttpsAreAsked) {
    // Here the scheme is in the request itself, not in a redirect, so this covers the check on the
    // first URL.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        HttpRequest r;
        r.url = url;
        Answer answer;
        http.request(r, answer.callback());
        ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
        EXPECT_TRUE(answer.response->isError);
        EXPECT_TRUE(answer.response->body.empty());
    }
}

TEST_F(CurlHttpTest, MalformedRequestIsRefusedWithoutReachingTheServer) {
    struct Case {
        const char* what;
        HttpRequest request;
        const char* message;
    };
    // Each case starts as a good request and gets one defect below. The header messages name the
    // header but leave out its value.
    Case cases[] = {
        {"line break in a value", get("/echo"), "invalid header \"X-Parse-REST-API-Key\""},
        {"space in a name", get("/echo"), "invalid header \"Bad Name\""},
        {"space in the method", get("/echo"), "invalid method \"GET /other\""},
    };
    // Sent as it stands, the line break would end this header and make X-Injected a header of its
    // own.
    cases[0].request.headers = {{"X-Parse-REST-API-Key", "key\r\nX-Injected: 1"}};
    cases[1].request.headers = {{"Bad Name", "v"}};
    // A space ends the method in a request line, so "/other" would be read as the path.
    cases[2].request.method = "GET /other";
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answer answer;
        http.request(c.request, answer.callback());
        EXPECT_FALSE(answer.arrived());  // answered by poll, never inside request()
        ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
        EXPECT_TRUE(answer.response->isError);
        EXPECT_EQ(answer.response->errorMessage, c.message);
    }
    EXPECT_EQ(loop.hits(), 0);
}

TEST_F(CurlHttpTest, ConnectionRefusedIsAnError) {
    // A bound socket that does not listen: the port is ours, and connecting to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port stays zero, which asks the system to pick a free one at bind; getsockname() then
    // tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    Answer answer;
    http.request(r, answer.callback());
    ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
    ::close(fd);
    EXPECT_TRUE(answer.response->isError);
    EXPECT_EQ(answer.response->status, 0);
    EXPECT_FALSE(answer.response->errorMessage.empty());
}

TEST_F(CurlHttpTest, CancelledRequestNeverCallsBack) {
    Answer immediately, inFlight, other;
    // Cancelled before any poll, so the request has had no chance to be answered.
    http.cancel(http.request(get("/echo"), immediately.callback()));
    const HttpRequestId held = http.request(get("/hold"), inFlight.callback());
    // Waits until the handler holds the request, so that the cancel below hits one that is truly
    // in flight.
    ASSERT_TRUE(drive(http, [&] { return loop.gateArrivals() == 1; }));
    http.cancel(held);
    loop.openGate();
    // A further request, with three redirects to follow, shows that the client still works after
    // the cancels.
    http.request(get("/hop/3"), other.callback());
    ASSERT_TRUE(drive(http, [&] { return other.arrived(); }));
    // Ten more rounds give a late answer to the cancelled request time to show up as an unwanted
    // callback.
    for (int i = 0; i < 10; ++i) {
        http.waitForActivity(10);
        http.poll();
    }
    EXPECT_EQ(immediately.calls, 0);
    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(http.pendingCount(), 0u);
    http.cancel(held);  // again, and an id never given: harmless
    http.cancel(HttpRequestId{});
}

TEST_F(CurlHttpTest, CallbackMayCancelAnotherAndStartMore) {
    Answer held, second;
    const HttpRequestId heldId = http.request(get("/hold"), held.callback());
    // This callback runs inside poll(), so both calls in it change the client's requests while it
    // is delivering answers.
    http.request(get("/echo"), [&](const HttpResponse&) {
        http.cancel(heldId);
        http.request(get("/bytes/10"), second.callback());
    });
    ASSERT_TRUE(drive(http, [&] { return second.arrived(); }));
    // Opened only now, so /hold could not have been answered before the callback cancelled it.
    loop.openGate();
    EXPECT_EQ(second.response->body, "xxxxxxxxxx");
    EXPECT_EQ(held.calls, 0);
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(CurlHttpTest, DestroyedWithRequestsInFlightCallsNothingBack) {
    int calls = 0;
    {
        // A client of its own rather than the fixture's, so that it can be destroyed in the middle
        // of the test.
        CurlHttp doomed;
        for (int i = 0; i < 3; ++i) {
            doomed.request(get("/hold"), [&](const HttpResponse&) { ++calls; });
        }
        ASSERT_TRUE(drive(doomed, [&] { return loop.gateArrivals() == 3; }));
        // Never polled after this, so the destructor meets a request that was just queued as well
        // as three held by the server.
        doomed.request(get("/echo"), [&](const HttpResponse&) { ++calls; });
    }
    loop.openGate();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace veltis::engine
