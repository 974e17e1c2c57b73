#include "engine/headless/FullDisk.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace veltis::engine {

FullDisk::FullDisk() {
    std::fflush(nullptr);  // what the process buffered before goes out while it still can
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) {
        std::abort();  // a test that believes the disk full when it is not would prove nothing
    }
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace veltis::engine
