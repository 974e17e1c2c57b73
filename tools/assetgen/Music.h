#pragma once
// The background tune: a calm piece in D major that fades to silence at its end and rises from
// silence at its start, so the mixer can loop it without a click at the seam.

#include "assetgen/Wav.h"

namespace veltis::assetgen {

inline constexpr double kMusicBeatSeconds = 0.75;  // 80 beats a minute
inline constexpr int kMusicBars = 21;
inline constexpr double kMusicSeconds = kMusicBars * 4 * kMusicBeatSeconds;

Pcm composeMusic();

}  // namespace veltis::assetgen
