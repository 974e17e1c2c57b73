/*
 * Writes diagnostic lines to stderr, adding the newline to each.
 */
#include "engine/sdl/SdlLog.h"

#include <cstdio>

namespace veltis::engine::sdl {

void logToStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace veltis::engine::sdl
