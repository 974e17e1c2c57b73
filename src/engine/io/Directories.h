#pragma once
// The base directories files are named against, and the rule that keeps a name inside its
// base. Resources are read-only and may be named with sub-folders ("assets/packs/initial.txt");
// documents and caches take plain file names only.

#include <filesystem>
#include <optional>
#include <string>

namespace veltis::engine {

enum class BaseDir { Resource, Documents, Caches };

struct Directories {
    std::filesystem::path resource;   // the folder that holds "assets"
    std::filesystem::path documents;  // the player's saved state
    std::filesystem::path caches;     // downloads that may be lost

    const std::filesystem::path& of(BaseDir base) const;
};

// A single name with no separator, not "." or "..", not empty.
bool isPlainFileName(const std::string& name);
// Relative, '/'-separated, with no empty, "." or ".." part and no backslash.
bool isSafeRelativePath(const std::string& name);

// The full path of a name in a base directory, or nothing when the name could leave it.
std::optional<std::filesystem::path> resolvePath(const Directories& dirs, const std::string& name,
                                                 BaseDir base);

}  // namespace veltis::engine
