/*
 * Turns float samples into the bytes of a WAV file and writes byte arrays to disk. encodeWav lays
 * out a fixed 44-byte header and then the samples, with put16 and put32 keeping the numbers
 * little-endian whatever the host's byte order.
 */
#include "assetgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace veltis::assetgen {

namespace {
void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void tag(std::vector<unsigned char>& out, const char* t) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(t[i]));
}
}  // namespace

std::vector<unsigned char> encodeWav(const Pcm& pcm) {
    if (pcm.channels < 1 || pcm.sampleRate < 1)
        throw std::invalid_argument("bad sample format");
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    tag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the
    // data.
    put32(out, 36 + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, pcm.channels);
    put32(out, pcm.sampleRate);
    put32(out, pcm.sampleRate * pcm.channels * 2);
    put16(out, pcm.channels * 2);
    put16(out, 16);
    tag(out, "data");
    put32(out, dataBytes);
    for (float s : pcm.samples) {
        double v = std::clamp(static_cast<double>(s), -1.0, 1.0);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
        auto q = static_cast<std::int16_t>(std::lround(v * 32767.0));
        put16(out, static_cast<std::uint16_t>(q));
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this test covers both steps.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace veltis::assetgen
