#pragma once
// A fresh, empty folder under the system's temporary directory, deleted with everything in
// it when the object goes. Tests use one per engine for documents and caches.

#include <filesystem>

namespace veltis::engine {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace veltis::engine
