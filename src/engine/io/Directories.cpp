/*
 * Turns a base directory and a name into a full path, refusing names that could climb out of the
 * base. resolvePath picks the check by base; the relative-path check runs the plain-name check on
 * each part between slashes. Only the text of the name is examined, not the disk.
 */
#include "engine/io/Directories.h"

namespace veltis::engine {

const std::filesystem::path& Directories::of(BaseDir base) const {
    switch (base) {
        case BaseDir::Resource:
            return resource;
        case BaseDir::Documents:
            return documents;
        default:
            return caches;
    }
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // The explicit length 3 keeps the NUL in the set, which would otherwise end after the
    // backslash.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool isSafeRelativePath(const std::string& name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // "a//b" fails on its empty second part, and "a/" on its empty last one.
        if (!isPlainFileName(part)) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::optional<std::filesystem::path> resolvePath(const Directories& dirs, const std::string& name,
                                                 BaseDir base) {
    const bool isSafe = base == BaseDir::Resource ? isSafeRelativePath(name) : isPlainFileName(name);
    if (!isSafe) {
        return std::nullopt;
    }
    return dirs.of(base) / name;
}

}  // namespace veltis::engine
