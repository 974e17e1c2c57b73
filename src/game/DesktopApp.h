#pragma once
// The desktop game: the SDL window loop with HTTP on libcurl.

namespace veltis {

int runApp(int argc, char** argv);

}  // namespace veltis
