#pragma once
// Small, deterministic building blocks for the sound effects and the music.

#include <cmath>
#include <cstdint>
#include <vector>

namespace veltis::assetgen {

inline constexpr int kSampleRate = 44100;

using Buffer = std::vector<float>;

// xorshift: the same noise on every run and machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float next();  // -1..1

  private:
    std::uint32_t state_;
};

double midiToHz(double note);
int samplesFor(double seconds);

// A struck tone: partials at the given frequency ratios, each decaying faster than the one
// below, after a short linear attack.
struct Partial {
    double ratio;
    double amplitude;
};
Buffer struck(double hz, double seconds, double decaySeconds, const std::vector<Partial>& partials,
              double attackSeconds = 0.003);
Buffer bell(double hz, double seconds, double decaySeconds);
Buffer mallet(double hz, double seconds, double decaySeconds);

// Adds src into dst starting at the given time, growing dst as needed.
void mix(Buffer& dst, const Buffer& src, double atSeconds, double gain);
// Scales so the largest magnitude equals peak; a silent buffer stays silent.
void normalize(Buffer& b, double peak);
double peakOf(const Buffer& b);
// Linear ramps at the ends so a sound never starts or stops on a step.
void fadeEnds(Buffer& b, double inSeconds, double outSeconds);
// One-pole low-pass with a cut-off that may move: cutoffHz(t) in seconds.
template <class F>
void lowPass(Buffer& b, F cutoffHz) {
    double y = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double fc = cutoffHz(static_cast<double>(i) / kSampleRate);
        double a = 1.0 - std::exp(-2.0 * 3.141592653589793 * fc / kSampleRate);
        y += a * (b[i] - y);
        b[i] = static_cast<float>(y);
    }
}

}  // namespace veltis::assetgen
