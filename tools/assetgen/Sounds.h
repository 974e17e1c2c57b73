#pragma once
// Every sound file of the game and the recipe that makes it. Files ending in ".mp3" are
// encoded after synthesis; the others are written as WAV.

#include <functional>
#include <string>
#include <vector>

#include "assetgen/Wav.h"

namespace veltis::assetgen {

struct Sound {
    std::string path;  // relative to the assets folder
    std::function<Pcm()> make;
};

// The loudest sample any effect reaches: quiet at the game's volume 0.5, far from clipping.
inline constexpr double kEffectPeak = 0.6;

std::vector<Sound> allSounds();

}  // namespace veltis::assetgen
