/*
 * Reads, writes, checks for and removes whole files given a name and a base directory. Names are
 * resolved through pathFor, and a refused name ends the call with false or nothing; writing and
 * removing turn down the resource base even before that. writeText leaves the disk work to
 * writeFileAtomically, which takes a full path and does no name checks.
 */
#include "engine/io/Files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace veltis::engine {

bool Files::doesFileExist(const std::string& name, BaseDir base) const {
    const auto path = pathFor(name, base);
    if (!path) {
        return false;
    }
    std::error_code ec;
    // Opening a directory as a stream can succeed on some platforms, so it is ruled out first.
    if (std::filesystem::is_directory(*path, ec)) {
        return false;
    }
    std::ifstream in(*path, std::ios::binary);
    return in.is_open();
}

std::optional<std::string> Files::readText(const std::string& name, BaseDir base) const {
    const auto path = pathFor(name, base);
    if (!path) {
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(*path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is tested: an empty file sets the fail bit on text, not on in, and
    // reads as an empty string.
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

bool Files::writeText(const std::string& name, BaseDir base, const std::string& text) const {
    if (base == BaseDir::Resource) {
        return false;
    }
    const auto path = pathFor(name, base);
    return path && writeFileAtomically(*path, text);
}

bool Files::removeFile(const std::string& name, BaseDir base) const {
    if (base == BaseDir::Resource) {
        return false;
    }
    const auto path = pathFor(name, base);
    std::error_code ec;
    return path && std::filesystem::remove(*path, ec);
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    // Each step runs even after an earlier one failed, so f is closed on every path, while ok
    // stays false once anything went wrong.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    // On disk before the rename, so the rename never exposes a half-written file.
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
    }
    return ok;
}

}  // namespace veltis::engine
