#pragma once
// Whole-file reads and writes against the base directories. Writes go to a temporary file
// in the same folder, are flushed, then renamed over the target, so a crash mid-write
// leaves the old file as it was. Resources are never written.

#include <optional>
#include <string>

#include "engine/io/Directories.h"

namespace veltis::engine {

class Files {
  public:
    explicit Files(Directories dirs) : dirs_(std::move(dirs)) {}

    const Directories& directories() const { return dirs_; }
    std::optional<std::filesystem::path> pathFor(const std::string& name, BaseDir base) const {
        return resolvePath(dirs_, name, base);
    }

    // True when the named file can be opened for reading.
    bool doesFileExist(const std::string& name, BaseDir base) const;
    std::optional<std::string> readText(const std::string& name, BaseDir base) const;
    // False when the name is refused or the write failed; the old file is then untouched.
    bool writeText(const std::string& name, BaseDir base, const std::string& text) const;
    // The same, the file readable and writable by its owner only (a secret's file).
    bool writePrivateText(const std::string& name, BaseDir base, const std::string& text) const;
    bool removeFile(const std::string& name, BaseDir base) const;

  private:
    bool write(const std::string& name, BaseDir base, const std::string& text, bool isPrivate) const;

    Directories dirs_;
};

// The atomic write itself, for any full path; a private file is made with mode 0600.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& text, bool isPrivate = false);

}  // namespace veltis::engine
