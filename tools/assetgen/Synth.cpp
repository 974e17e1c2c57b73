/*
 * Builds sounds as mono float buffers at kSampleRate. Tones come from struck, which sums decaying
 * sine partials, with bell and mallet supplying its ratios and amplitudes. Callers layer results
 * with mix and scale them with normalize; sums may pass 1 on the way, so scaling belongs after the
 * last mix.
 */
#include "assetgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace veltis::assetgen {

// The shifts never turn a non-zero state into zero, so the sequence cannot get stuck. Dividing by
// half the 32-bit range maps the state onto -1 to 1.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

int samplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

Buffer struck(double hz, double seconds, double decaySeconds, const std::vector<Partial>& partials,
              double attackSeconds) {
    Buffer out(samplesFor(seconds), 0.0f);
    for (size_t k = 0; k < partials.size(); ++k) {
        double f = hz * partials[k].ratio;
        // Partials near or above half the sample rate would alias into false lower tones; the
        // limit is about 20045 Hz, so a 4000 Hz bell loses its 5.43 partial.
        if (f >= kSampleRate / 2.2)
            continue;
        double tau = decaySeconds / (1.0 + 0.9 * k);
        double w = 2 * M_PI * f / kSampleRate;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double env = std::exp(-t / tau) * std::min(1.0, t / attackSeconds);
            out[i] += static_cast<float>(partials[k].amplitude * env * std::sin(w * i));
        }
    }
    // No fade-in is needed because the attack already starts at zero.
    fadeEnds(out, 0, std::min(0.02, seconds / 4));
    return out;
}

Buffer bell(double hz, double seconds, double decaySeconds) {
    return struck(hz, seconds, decaySeconds, {{1, 1}, {2.0, 0.45}, {2.76, 0.25}, {4.07, 0.12}, {5.43, 0.06}});
}

Buffer mallet(double hz, double seconds, double decaySeconds) {
    return struck(hz, seconds, decaySeconds, {{1, 1}, {3.99, 0.18}, {9.2, 0.04}}, 0.004);
}

void mix(Buffer& dst, const Buffer& src, double atSeconds, double gain) {
    // The time must not be negative, as the index is unsigned.
    size_t start = static_cast<size_t>(samplesFor(atSeconds));
    if (dst.size() < start + src.size())
        dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[start + i] += static_cast<float>(src[i] * gain);
}

double peakOf(const Buffer& b) {
    double peak = 0;
    for (float s : b)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

void normalize(Buffer& b, double peak) {
    double current = peakOf(b);
    if (current <= 0)
        return;
    double g = peak / current;
    for (float& s : b)
        s = static_cast<float>(s * g);
}

void fadeEnds(Buffer& b, double inSeconds, double outSeconds) {
    size_t in = std::min(b.size(), static_cast<size_t>(samplesFor(inSeconds)));
    size_t out = std::min(b.size(), static_cast<size_t>(samplesFor(outSeconds)));
    for (size_t i = 0; i < in; ++i)
        b[i] = static_cast<float>(b[i] * (static_cast<double>(i) / in));
    for (size_t i = 0; i < out; ++i) {
        size_t j = b.size() - 1 - i;
        b[j] = static_cast<float>(b[j] * (static_cast<double>(i) / out));
    }
}

}  // namespace veltis::assetgen
