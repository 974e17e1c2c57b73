#pragma once
// Seeded random numbers, the same sequence for the same seed on every machine.

#include <cstdint>

namespace veltis::engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in lo..hi, both included (lo <= hi).
    int range(int lo, int hi);
    // Uniform in [0, 1).
    double real();

  private:
    std::uint64_t state_ = 0;
};

}  // namespace veltis::engine
