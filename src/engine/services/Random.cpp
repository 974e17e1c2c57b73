/*
 * One 64-bit state drives all draws, so the order of calls decides each result.
 */
#include "engine/services/Random.h"

namespace veltis::engine {

void Random::setSeed(std::uint64_t seed) {
    state_ = seed;
}

// splitmix64: small, fast, and the same everywhere.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    // Widened first, as the full int range would overflow int. For 1..6 the span is 6.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

double Random::real() {
    // The top 53 bits, scaled by 2^-53, stay below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace veltis::engine
