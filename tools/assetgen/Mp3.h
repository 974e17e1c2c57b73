#pragma once
// MP3 encoding through Debian's lame command, run without a shell.

#include <string>

#include "assetgen/Wav.h"

namespace veltis::assetgen {

// Encodes at a constant bit rate (kbit/s) into outPath. Throws std::runtime_error naming the
// fault when lame is missing or fails.
void encodeMp3(const Pcm& pcm, const std::string& outPath, int kbps);

}  // namespace veltis::assetgen
