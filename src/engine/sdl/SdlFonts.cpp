/*
 * Finds the file for a font name, opens it at a pixel size, and breaks and measures text with it.
 * The constructor reads the table once; after that font() goes through fileFor(), and measure()
 * goes through font() and layout(). Opened fonts and the lines already logged are kept in mutable
 * members, so even the const methods change state and calls from several threads must not overlap.
 */
#include "engine/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "json/JsonText.h"

namespace veltis::engine::sdl {

namespace {

// An empty path means the entry names no file; the constructor then skips it.
std::filesystem::path entryFile(const nlohmann::json& entry) {
    if (entry.is_string()) {
        return entry.get<std::string>();
    }
    if (entry.is_object() && entry.contains("file") && entry["file"].is_string()) {
        return entry["file"].get<std::string>();
    }
    return {};
}

// Yields at least one part, and empty parts are kept: "a\n\nb" gives "a", "" and "b", so blank
// lines survive in a layout.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

}  // namespace

// Each failure is logged and leaves a usable object: fileFor() then answers with the fallback, and
// font() returns null if SDL_ttf did not start.
Fonts::Fonts(std::filesystem::path resourceDir, LogSink log)
    : resourceDir_(std::move(resourceDir)), log_(std::move(log)), fallback_(kDefaultFontFile) {
    isReady_ = TTF_Init() == 0;
    if (!isReady_) {
        log_(std::string("fonts: SDL_ttf did not start: ") + TTF_GetError());
    }
    const auto tablePath = resourceDir_ / kFontTableFile;
    const auto text = veltis::json::readFile(tablePath).text;
    if (!text) {
        log_("fonts: no table " + tablePath.string() + ", every text uses " + fallback_.string());
        return;
    }
    const auto decoded = veltis::json::decode(*text);
    if (!decoded.value || !decoded.value->is_object()) {
        log_("fonts: " + tablePath.string() + " is not a JSON object, every text uses " + fallback_.string());
        return;
    }
    const auto& table = *decoded.value;
    hasTable_ = true;
    // Relative to the resource folder, not to the working directory.
    const auto resolve = [&](std::filesystem::path p) { return p.is_relative() ? resourceDir_ / p : p; };
    if (table.contains("fonts") && table["fonts"].is_object()) {
        for (const auto& [name, entry] : table["fonts"].items()) {
            const auto file = entryFile(entry);
            if (!file.empty()) {
                table_[name] = resolve(file);
            }
        }
    }
    if (table.contains("fallback")) {
        const auto file = entryFile(table["fallback"]);
        // A fallback that does not exist is passed over and the default file stays. Files of named
        // fonts are checked later, in fileFor().
        if (!file.empty() && std::filesystem::exists(resolve(file))) {
            fallback_ = resolve(file);
        }
    }
}

// The fonts must be closed while SDL_ttf is still running, hence before TTF_Quit, which pairs with
// a successful TTF_Init.
Fonts::~Fonts() {
    for (auto& [key, font] : open_) {
        TTF_CloseFont(font);
    }
    if (isReady_) {
        TTF_Quit();
    }
}

void Fonts::logOnce(const std::string& key, const std::string& line) const {
    // insert reports true only for a key not seen before.
    if (logged_.insert(key).second) {
        log_(line);
    }
}

std::filesystem::path Fonts::fileFor(const std::string& name) const {
    if (name.empty() || !hasTable_) {
        return fallback_;  // a missing table was said once
    }
    const auto it = table_.find(name);
    if (it == table_.end()) {
        logOnce(name, "fonts: \"" + name + "\" is not in the font table, using " + fallback_.string());
        return fallback_;
    }
    std::error_code ec;
    // Looked up on every call, so a file that appears later is used from then on.
    if (!std::filesystem::exists(it->second, ec)) {
        logOnce(name, "fonts: file " + it->second.string() + " of \"" + name + "\" is missing, using " +
                          fallback_.string());
        return fallback_;
    }
    return it->second;
}

// The font stays owned by this object: callers must not close it or use it after Fonts is gone.
TTF_Font* Fonts::font(const std::string& name, int pixelSize) const {
    if (!isReady_) {
        return nullptr;
    }
    pixelSize = std::max(1, pixelSize);
    const auto file = fileFor(name);
    // Keyed by file, not name, so names that share a file share the opened font.
    const auto key = std::make_pair(file, pixelSize);
    if (const auto it = open_.find(key); it != open_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (f == nullptr && file != fallback_) {
        logOnce(name + "#open", "fonts: cannot open " + file.string() + ": " + TTF_GetError());
        // The empty name leads straight to the fallback, where file equals fallback_, so this
        // recursion goes one level deep at most.
        return font("", pixelSize);
    }
    if (f == nullptr) {
        logOnce("#fallback", "fonts: cannot open the fallback " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    open_[key] = f;
    return f;
}

// Empty text still gives one empty line, and so a height of one lineSkip.
TextLayout Fonts::layout(TTF_Font* font, const std::string& text, int wrapWidthPx) const {
    TextLayout out;
    if (font == nullptr) {
        return out;
    }
    out.lineSkip = TTF_FontLineSkip(font);
    for (const std::string& paragraph : splitOn(text, '\n')) {
        if (wrapWidthPx <= 0) {
            out.lines.push_back(paragraph);
            continue;
        }
        // Greedy on blanks; a word wider than the line keeps a line of its own.
        std::string line;
        for (const std::string& word : splitOn(paragraph, ' ')) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A line is closed only when it already holds something; otherwise a too-wide word
            // would push out an empty line before itself.
            if (!line.empty() && textWidth(font, candidate) > wrapWidthPx) {
                out.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        out.lines.push_back(line);
    }
    for (const auto& line : out.lines) {
        out.width = std::max(out.width, textWidth(font, line));
    }
    if (wrapWidthPx > 0) {
        // The block is at least as wide as the wrap width, so short lines can be centred or set
        // right within it.
        out.width = std::max(out.width, wrapWidthPx);
    }
    out.height = out.lineSkip * static_cast<int>(out.lines.size());
    return out;
}

TextSize Fonts::measure(const std::string& name, double fontSize, const std::string& text,
                        double wrapWidth) const {
    constexpr double kScale = 2;
    TTF_Font* f = font(name, static_cast<int>(std::lround(fontSize * kScale)));
    if (f == nullptr || fontSize <= 0) {
        return {};
    }
    const int wrapPx = wrapWidth > 0 ? static_cast<int>(std::lround(wrapWidth * kScale)) : 0;
    const TextLayout l = layout(f, text, wrapPx);
    return {l.width / kScale, l.height / kScale};
}

}  // namespace veltis::engine::sdl
