/*
 * Cuts an address into lower-case scheme, host and port, so that two spellings of one origin
 * compare equal field by field. originOf() narrows the text step by step, from scheme to authority
 * to host and port, and gives nothing as soon as a step fails. isLoopback() compares the host as
 * it stands, so it relies on the form originOf() leaves: lower case, brackets kept, a closing dot
 * removed.
 */
#include "engine/services/UrlOrigin.h"

#include <algorithm>
#include <charconv>

#include "engine/services/HttpRules.h"

namespace veltis::engine {

namespace {

bool isDottedLoopback(std::string_view host) {
    if (!host.starts_with("127.")) {
        return false;
    }
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, dot - start);
        int value = -1;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc{} || end != part.data() + part.size() ||
            value > 255) {
            return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

}  // namespace

bool UrlOrigin::isLoopback() const {
    return host == "localhost" || host == "[::1]" || isDottedLoopback(host);
}

std::optional<UrlOrigin> originOf(std::string_view url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    UrlOrigin origin;
    origin.scheme = lowerCase(url.substr(0, colon));
    if (origin.scheme != "http" && origin.scheme != "https") {
        return std::nullopt;
    }
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Credentials in the address are not part of where it goes.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 host has colons of its own, so its port is looked for only after the bracket:
    // "[::1]:8080" gives "[::1]" and "8080".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
        }
    } else if (const std::size_t c = authority.rfind(':'); c != std::string_view::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    origin.host = lowerCase(host);
    if (!origin.host.empty() && origin.host.back() == '.') {
        origin.host.pop_back();  // "example.com." is the same host
    }
    origin.port = origin.scheme == "https" ? 443 : 80;
    if (!port.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc{} || end != port.data() + port.size() || value <= 0 || value > 65535) {
            return std::nullopt;
        }
        origin.port = value;
    }
    return origin;
}

}  // namespace veltis::engine
