/*
 * Reads files and decodes JSON text under size and nesting limits, reporting bad input as a clause
 * for a message. decode checks the size, then the nesting with a flat scan, and only then runs the
 * parser, so oversized or too deep text never becomes a document. readFile applies its own byte
 * cap while loading.
 */
#include "json/JsonText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace veltis::json {

namespace {

// The deepest nesting of arrays and objects, counted outside strings. Exact for valid text;
// invalid text is refused by the parser whatever this says.
int nestingDepth(std::string_view text, int stopAt) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string and
                // brackets after it stay uncounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops one past the limit: with 64, the 65th open bracket returns 65, which is all
            // the caller's comparison needs.
            if (deepest > stopAt) {
                return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string sizeFault(std::size_t maxBytes) {
    constexpr std::size_t MB = 1024 * 1024;
    // Whole megabytes read as "8 MB" for 8388608; other limits are given in bytes, such as "1000
    // bytes".
    return "is larger than " +
           (maxBytes % MB == 0 ? std::to_string(maxBytes / MB) + " MB" : std::to_string(maxBytes) + " bytes");
}

}  // namespace

std::string withoutExceptionTag(const std::string& what) {
    // Cuts after the first "] "; a message without one is returned whole.
    const auto tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

Decoded decode(std::string_view text, const nlohmann::json::parser_callback_t& keep) {
    if (text.size() > MAX_TEXT_BYTES) {
        return {std::nullopt, sizeFault(MAX_TEXT_BYTES)};
    }
    if (nestingDepth(text, MAX_DEPTH) > MAX_DEPTH) {
        return {std::nullopt, "nests deeper than " + std::to_string(MAX_DEPTH) + " levels"};
    }
    try {
        return {nlohmann::json::parse(text, keep), {}};
    } catch (const nlohmann::json::exception& e) {
        // Not only parse errors: a number beyond a double ("1e400") is an out_of_range error.
        return {std::nullopt, "is not valid JSON: " + withoutExceptionTag(e.what())};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "is too large to decode"};
    }
}

FileText readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested before ec, which a missing file may set too. Both fields stay empty, so callers can
    // tell a missing file from an unreadable one.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (ec) {
        return {std::nullopt, "cannot be read"};
    }
    if (std::filesystem::is_directory(status)) {
        return {std::nullopt, "is a directory, not a file"};
    }
    if (std::filesystem::is_regular_file(status)) {
        const auto size = std::filesystem::file_size(path, ec);
        // A failed size query is no fault here, since the read loop below enforces the same cap.
        if (!ec && size > maxBytes) {
            return {std::nullopt, sizeFault(maxBytes)};
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, "cannot be read"};
    }
    std::string text;
    // Bounded even where the size was not known beforehand (a pipe, a special file).
    char buffer[64 * 1024];
    // The last chunk usually comes up short and fails the read, so gcount keeps it: a 100 KB file
    // arrives as 64 KB and then 36 KB.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            return {std::nullopt, sizeFault(maxBytes)};
        }
    }
    // Reaching the end also sets the fail bit; only the bad bit marks a real read error.
    if (in.bad()) {
        return {std::nullopt, "cannot be read"};
    }
    return {std::move(text), {}};
}

}  // namespace veltis::json
