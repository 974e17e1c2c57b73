#pragma once
// The origin of an address (scheme, host, port), the unit that decides where a request's
// credentials may go. Every HTTP backend compares origins the same way through this.

#include <optional>
#include <string>
#include <string_view>

namespace veltis::engine {

struct UrlOrigin {
    std::string scheme;  // lower case
    std::string host;    // lower case; an IPv6 address keeps its brackets
    int port = 0;        // the scheme's default when the address names none

    bool operator==(const UrlOrigin&) const = default;
    // 127.0.0.0/8, ::1 and "localhost": a plain http back-end is acceptable only there.
    bool isLoopback() const;
};

// Only absolute http and https addresses have an origin here; anything else gives nothing.
std::optional<UrlOrigin> originOf(std::string_view url);

}  // namespace veltis::engine
