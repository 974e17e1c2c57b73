#include "core/JsonFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/FatalError.h"

namespace veltis::JsonFile {

namespace {

// nlohmann's text starts with its own exception tag; the player needs only what follows it.
std::string withoutExceptionTag(const std::string& what) {
    const auto tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

}  // namespace

nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind) {
    return read(baseDirectory, fileName, kind, nullptr);
}

nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind, const nlohmann::json::parser_callback_t& keep) {
    const std::filesystem::path path = baseDirectory / fileName;
    const std::string named = kind + " \"" + fileName + "\"";
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        stopGame(named + " is missing");
    }
    if (std::filesystem::is_directory(path, error)) {
        stopGame(named + " is a directory, not a file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        stopGame(named + " cannot be read");
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        stopGame(named + " cannot be read");
    }
    try {
        return nlohmann::json::parse(text, keep);
    } catch (const nlohmann::json::parse_error& e) {
        stopGame(named + " is not valid JSON: " + withoutExceptionTag(e.what()));
    }
}

}  // namespace veltis::JsonFile
