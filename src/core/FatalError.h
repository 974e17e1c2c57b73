#pragma once
// The one error that stops the game: it carries the exact text shown to the player and
// printed on stderr before the process exits non-zero.

#include <stdexcept>
#include <string>

namespace veltis {

class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void stopGame(const std::string& message) {
    throw FatalError(message);
}

}  // namespace veltis
