/*
 * Connects the engine to the desktop through SDL and the standard clocks. A link must pass
 * isOpenableURL before SDL gets it; a refused link and a failed one are both logged and return
 * false.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <ctime>

namespace veltis::engine::sdl {

std::string preferredSystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return "";
    }
    // The text lives in SDL's block, so it is copied before the block is freed.
    std::string out = locales[0].language != nullptr ? locales[0].language : "";
    SDL_free(locales);
    return out;
}

bool isOpenableURL(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') {
            break;
        }
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool isWeb = (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3 &&
                       url.compare(scheme.size(), 3, "://") == 0;
    if (!isWeb) {
        return false;
    }
    // Spaces, control characters and DEL are refused anywhere; bytes from 0x80 up pass.
    for (unsigned char c : url) {
        if (c < 0x21 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

std::int64_t SdlPlatform::utcNowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double SdlPlatform::processorTimeMs() const {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

bool SdlPlatform::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        log_("links: not opening \"" + url + "\": only http and https addresses open");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_(std::string("links: cannot open ") + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void SdlPlatform::showFatalError(const std::string& message) {
    // Calling an empty std::function would throw, so without a handler the message is dropped.
    if (showFatal_) {
        showFatal_(message);
    }
}

}  // namespace veltis::engine::sdl
