#pragma once
// The one decoder of JSON text, for every file and every answer the game reads. It never throws
// and never hands on a document that could exhaust the stack when copied, printed or freed: text
// beyond the size or nesting limits is refused like any other bad text.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltis::json {

// Far above anything the game writes or ships (the largest pack is under 1 MB, 4 levels deep).
inline constexpr std::size_t MAX_TEXT_BYTES = 8 * 1024 * 1024;
inline constexpr int MAX_DEPTH = 64;

struct Decoded {
    std::optional<nlohmann::json> value;
    // When there is no value: what is wrong, as a clause to follow the file's name
    // ("is not valid JSON: ...", "nests deeper than 64 levels").
    std::string fault;
};

// keep, when given, is nlohmann's parser callback: a part it answers false for is dropped at once.
// What it throws passes through, except the library's own errors, which become the fault.
Decoded decode(std::string_view text, const nlohmann::json::parser_callback_t& keep = nullptr);

// The text of a whole file, or the fault ("cannot be read", "is a directory, not a file", "is
// larger than ...") when it cannot be had; a missing file gives neither.
struct FileText {
    std::optional<std::string> text;
    std::string fault;
};
FileText readFile(const std::filesystem::path& path, std::size_t maxBytes = MAX_TEXT_BYTES);

// The library's message without its "[json.exception...] " tag, for messages shown to people.
std::string withoutExceptionTag(const std::string& what);

}  // namespace veltis::json
