/*
 * Checks which server certificates the client accepts, by fetching from a local HTTPS server.
 * TlsServer serves with a fresh certificate and writes it out as PEM, which a test either hands to
 * CurlHttp as its CA file or leaves out. fetch() then runs one request to its end on the test's
 * thread and returns the answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "Drive.h"
#include "LoopbackServer.h"
#include "SelfSignedCert.h"
#include "engine/headless/TempDir.h"
#include "engine/net/CurlHttp.h"

namespace veltis::engine {
namespace {

// An HTTPS server on 127.0.0.1 whose certificate names the given subject.
struct TlsServer {
    explicit TlsServer(const std::string& subjectAltName)
        : cert(subjectAltName), loop(std::make_unique<httplib::SSLServer>(cert.cert(), cert.key()), "https") {
        loop.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret", "text/plain");
        });
        loop.start();
        // The temporary stream closes at the end of this statement, so the PEM is complete before
        // a client reads it.
        std::ofstream(caFile.path() / "trusted.pem") << cert.pem();
    }
    std::filesystem::path trusted() const { return caFile.path() / "trusted.pem"; }

    // Must stay ahead of loop, whose initializer takes the certificate and key from it: members
    // are built in declaration order.
    SelfSignedCert cert;
    LoopbackServer loop;
    TempDir caFile;
};

HttpResponse fetch(CurlHttp& http, const std::string& url) {
    HttpRequest r;
    r.url = url;
    Answer answer;
    http.request(r, answer.callback());
    EXPECT_TRUE(drive(http, [&] { return answer.arrived(); }));
    // After a timeout the optional is empty; the default response lets the caller's checks run and
    // fail normally.
    return answer.response.value_or(HttpResponse{});
}

TEST(CurlHttpTls, SelfSignedCertificateIsRefused) {
    TlsServer server("IP:127.0.0.1");
    CurlHttp http;  // the system's CA bundle
    const HttpResponse a = fetch(http, server.loop.url("/"));
    EXPECT_TRUE(a.isError);
    EXPECT_EQ(a.status, 0);
    EXPECT_THAT(a.errorMessage, ::testing::HasSubstr("certificate"));
    EXPECT_TRUE(a.body.empty());
    // The handshake fails before any HTTP request is sent, so the server has nothing to count.
    EXPECT_EQ(server.loop.hits(), 0);
}

// The same server once its certificate is trusted: the refusal above is the verification's.
TEST(CurlHttpTls, TrustedCertificateIsAccepted) {
    TlsServer server("IP:127.0.0.1");
    CurlHttp http(CurlHttpOptions{.caFile = server.trusted()});
    const HttpResponse a = fetch(http, server.loop.url("/"));
    EXPECT_FALSE(a.isError) << a.errorMessage;
    EXPECT_EQ(a.body, "secret");
}

TEST(CurlHttpTls, TrustedCertificateForAnotherHostIsRefused) {
    TlsServer server("DNS:elsewhere.invalid");
    CurlHttp http(CurlHttpOptions{.caFile = server.trusted()});
    const HttpResponse a = fetch(http, server.loop.url("/"));
    EXPECT_TRUE(a.isError);
    EXPECT_EQ(a.status, 0);
    EXPECT_THAT(a.errorMessage, ::testing::HasSubstr("certificate"));
    EXPECT_EQ(server.loop.hits(), 0);
}

TEST(CurlHttpTls, HttpsToAPlainHttpPortIsAnError) {
    LoopbackServer plain;
    plain.server().Get(
        "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
    plain.start();
    std::string url = plain.url("/");
    // Replaces the four characters of "http" with "https"; host and port stay the same.
    url.replace(0, 4, "https");
    CurlHttp http;
    const HttpResponse a = fetch(http, url);
    EXPECT_TRUE(a.isError);
    EXPECT_EQ(a.status, 0);
}

}  // namespace
}  // namespace veltis::engine
