#include "Scratch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace veltis::fuzz {

namespace {

// VELTIS_FUZZ_SCRATCH when given (fuzz/run.sh gives one it removes afterwards: the fuzzer's own
// exit skips the destructor), else a folder in memory where there is one: the game syncs every
// file it saves, which on a disk costs far more than the input itself.
std::filesystem::path scratchBase() {
    if (const char* given = std::getenv("VELTIS_FUZZ_SCRATCH"); given != nullptr && *given != '\0') {
        return given;
    }
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) {
        return memory;
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

Scratch::Scratch() : root_(scratchBase() / ("veltis-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(documents());
    std::filesystem::create_directories(caches());
}

Scratch::~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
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
