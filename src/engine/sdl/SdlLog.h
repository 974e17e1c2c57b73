#pragma once
// Where the SDL backend writes its diagnostics: stderr unless a test or the game hands a
// sink of its own. Console lines are diagnostics only.

#include <functional>
#include <string>

namespace veltis::engine::sdl {

using LogSink = std::function<void(const std::string&)>;

// Writes the line on stderr.
void logToStderr(const std::string& line);

}  // namespace veltis::engine::sdl
