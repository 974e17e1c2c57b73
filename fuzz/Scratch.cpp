#include "Scratch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace veltis::fuzz {

Scratch::Scratch()
    : root_(std::filesystem::temp_directory_path() / ("veltis-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(documents());
    std::filesystem::create_directories(caches());
}

void Scratch::write(const std::filesystem::path& path, std::string_view bytes) const {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int Scratch::silenceStderr() {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
    return saved;
}

void Scratch::restoreStderr(int saved) {
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

void Scratch::reset() const {
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        const auto name = entry.path().filename();
        if (name != "documents" && name != "caches" && name != "resources") {
            std::fprintf(stderr, "written outside the documents and caches: %s\n", entry.path().c_str());
            std::abort();
        }
    }
    for (const auto& dir : {documents(), caches()}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::filesystem::remove_all(entry.path());
        }
    }
}

}  // namespace veltis::fuzz
