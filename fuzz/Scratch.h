#pragma once
// A folder of the fuzzing process's own, emptied between inputs, with the documents and caches
// folders the game writes to and a check that nothing was written anywhere else.

#include <filesystem>
#include <string>
#include <string_view>

namespace veltis::fuzz {

class Scratch {
  public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path documents() const { return root_ / "documents"; }
    std::filesystem::path caches() const { return root_ / "caches"; }

    void write(const std::filesystem::path& path, std::string_view bytes) const;
    // Runs f with stderr sent nowhere: the game's diagnostic lines would drown the fuzzer's log.
    template <typename F>
    static void quietly(F&& f) {
        const int saved = silenceStderr();
        f();
        restoreStderr(saved);
    }

    // Empties documents and caches; aborts when anything but them and "resources" lies in the root.
    void reset() const;

  private:
    static int silenceStderr();
    static void restoreStderr(int saved);

    std::filesystem::path root_;
};

}  // namespace veltis::fuzz
