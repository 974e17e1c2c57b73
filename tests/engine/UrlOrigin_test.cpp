/*
 * Checks with tables of addresses how originOf reduces a URL to scheme, host and port, and which
 * of the resulting hosts isLoopback accepts. Two URLs share an origin when these three parts are
 * equal, so different spellings of one origin must come out alike.
 */
#include "engine/services/UrlOrigin.h"

#include <gtest/gtest.h>

using veltis::engine::originOf;
using veltis::engine::UrlOrigin;

namespace {

// An expected value of nullopt means that the URL has no usable origin.
struct OriginCase {
    const char* url;
    std::optional<UrlOrigin> expected;
};

TEST(UrlOrigin, SchemeHostAndPortWithTheSchemesDefault) {
    // Case is folded, user and password are dropped, and so is a host's final dot; an IPv6 host
    // keeps its brackets. Ports must be plain numbers from 1 to 65535, so 0, 99999 and "80x" give
    // nothing.
    const OriginCase cases[] = {
        {"https://parse.test/1/classes/X", UrlOrigin{"https", "parse.test", 443}},
        {"HTTP://Parse.Test:8080/1/", UrlOrigin{"http", "parse.test", 8080}},
        {"http://127.0.0.1:1337?x=1", UrlOrigin{"http", "127.0.0.1", 1337}},
        {"http://user:pw@host.test:81/a", UrlOrigin{"http", "host.test", 81}},
        {"https://[::1]:8443/p", UrlOrigin{"https", "[::1]", 8443}},
        {"https://[::1]/p", UrlOrigin{"https", "[::1]", 443}},
        {"https://host.test./p", UrlOrigin{"https", "host.test", 443}},
        {"ftp://host.test/", std::nullopt},
        {"/relative/path", std::nullopt},
        {"http:///nohost", std::nullopt},
        {"http://host.test:0/", std::nullopt},
        {"http://host.test:99999/", std::nullopt},
        {"http://host.test:80x/", std::nullopt},
        {"http://[::1/", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(originOf(c.url), c.expected) << c.url;
    }
}

TEST(UrlOrigin, OnlyLoopbackHostsCountAsLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:1/", true},     {"http://127.1.2.3/", true},       {"http://localhost/", true},
        {"http://[::1]:5/", true},         {"http://127.0.0.1.test/", false}, {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},       {"http://parse.test/", false},     {"http://127.0.0.256/", false},
        {"http://localhost.test/", false},
    };
    for (const auto& [url, isLoopback] : cases) {
        const auto origin = originOf(url);
        ASSERT_TRUE(origin) << url;
        EXPECT_EQ(origin->isLoopback(), isLoopback) << url;
    }
}

}  // namespace
