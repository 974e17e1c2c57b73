#include <cerrno>
#include <cstddef>

#include <iconv.h>

#include "game/WebApp.h"

// The page's script has loaded the wasm; the game runs on the page's main loop from here.
int main() {
    veltis::runWebApp();
    return 0;
}

// SDL_mixer converts MP3 tags through SDL_iconv, which calls the C library's iconv: that one
// brings about 140 KB of legacy code-page tables to every download. The game reads no tags and
// converts no text (its own text is UTF-8 throughout), so every conversion is refused here and
// the library's iconv stays out of the link; SDL_iconv_string then answers no text.
extern "C" iconv_t iconv_open(const char*, const char*) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

extern "C" std::size_t iconv(iconv_t, char**, std::size_t*, char**, std::size_t*) {
    errno = EBADF;
    return static_cast<std::size_t>(-1);
}

extern "C" int iconv_close(iconv_t) {
    return 0;
}
