#pragma once
// While the object lives, every write of file data by this process fails as on a full disk
// (the file size limit is set to nothing, and the signal that would end the process is
// ignored): files can still be opened, renamed and removed, but none receives a byte.

#include <sys/resource.h>

namespace veltis::engine {

class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace veltis::engine
