/*
 * Character checks and lower-casing for the parts of HTTP messages.
 */
#include "engine/services/HttpRules.h"

#include <algorithm>
#include <cctype>

namespace veltis::engine {

std::string lowerCase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isToken(std::string_view s) {
    // An empty string is no token. The cast matters because isalnum() is undefined for negative
    // char values.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

bool isHeaderValue(std::string_view s) {
    // The explicit length 3 keeps the NUL in the set; an empty value passes.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == s.npos;
}

}  // namespace veltis::engine
