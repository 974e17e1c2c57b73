/*
 * Turns a name and a base directory into whole-file reads, writes and removals. The name is
 * resolved first, and a refused one gives the same false or empty result as a file that isn't
 * there. Both kinds of write meet in one private method, which turns the Resource base away and
 * then hands the full path to writeFileAtomically, which knows nothing of bases.
 */
#include "engine/io/Files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltis::engine {

bool Files::doesFileExist(const std::string& name, BaseDir base) const {
    const auto path = pathFor(name, base);
    if (!path) {
        return false;
    }
    std::error_code ec;
    // Checked first because opening a folder as a stream can succeed on POSIX systems, which would
    // pass it off as a file.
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
    // Only the input stream is tested: inserting an empty file's buffer sets failbit on text, yet
    // an empty file is a valid read and gives "".
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

bool Files::writeText(const std::string& name, BaseDir base, const std::string& text) const {
    return write(name, base, text, false);
}

bool Files::writePrivateText(const std::string& name, BaseDir base, const std::string& text) const {
    return write(name, base, text, true);
}

bool Files::write(const std::string& name, BaseDir base, const std::string& text, bool isPrivate) const {
    if (base == BaseDir::Resource) {
        return false;
    }
    const auto path = pathFor(name, base);
    return path && writeFileAtomically(*path, text, isPrivate);
}

bool Files::removeFile(const std::string& name, BaseDir base) const {
    if (base == BaseDir::Resource) {
        return false;
    }
    const auto path = pathFor(name, base);
    std::error_code ec;
    return path && std::filesystem::remove(*path, ec);
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& text, bool isPrivate) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    // Made private from its first byte: a temporary file left by a crash gives nothing away either.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, isPrivate ? 0600 : 0666);
    if (fd < 0) {
        return false;
    }
    // The mode given to open counts only when the file is created, so a leftover temporary file
    // would keep its old permissions without this.
    if (isPrivate && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return false;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        ::close(fd);
        return false;
    }
    // Each later step puts its call before "&& ok", so flush, sync and close still run after a
    // failure and the descriptor is released either way.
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
