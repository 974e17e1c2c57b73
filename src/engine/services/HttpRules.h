#pragma once
// The text rules every HTTP client holds a request to, so that the desktop and the browser
// refuse the same requests.

#include <string>
#include <string_view>

namespace veltis::engine {

// ASCII lower case, for header names and schemes, which compare without case.
std::string lowerCase(std::string_view s);
// A method or header name: one or more token characters.
bool isToken(std::string_view s);
// A value with a line break would smuggle in headers of its own.
bool isHeaderValue(std::string_view s);

}  // namespace veltis::engine
