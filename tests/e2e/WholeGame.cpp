#include "WholeGame.h"

#include <fstream>
#include <sstream>

namespace veltis::game::e2e {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace veltis::game::e2e
