#pragma once
// The test the file owners make before loading.

#include <string>

#include "engine/io/Files.h"

namespace veltis::game::FileUtils {

// True when the named file in that base directory can be opened for reading.
bool doesFileExist(const engine::Files& files, const std::string& name, engine::BaseDir base);

}  // namespace veltis::game::FileUtils
