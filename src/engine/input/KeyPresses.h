#pragma once
// Pairs each key release with its press, so that one press is one action: whoever took a
// key's press also takes its release, and a release is never a new press somewhere else.
// A layer records who took each press it saw (0: nobody, it went on unused).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace veltis::engine {

class KeyPresses {
  public:
    using Taker = std::uint64_t;
    static constexpr Taker nobody = 0;

    // A press of the key and who took it. A second press before the release starts afresh.
    void press(const std::string& keyName, Taker taker) { down_[keyName] = taker; }
    // Ends the key's press: who took it, or nothing when no press of the key was seen (a
    // stray release, which belongs to nobody's press).
    std::optional<Taker> release(const std::string& keyName);

  private:
    std::map<std::string, Taker> down_;
};

}  // namespace veltis::engine
