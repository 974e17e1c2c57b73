#pragma once
// Sample buffers and their 16-bit PCM WAV form.

#include <string>
#include <vector>

namespace veltis::assetgen {

struct Pcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, nominally -1..1
};

// RIFF/WAVE, PCM, 16 bits; samples beyond -1..1 are clamped rather than wrapped.
std::vector<unsigned char> encodeWav(const Pcm& pcm);
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace veltis::assetgen
