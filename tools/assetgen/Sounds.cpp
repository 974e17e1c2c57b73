#include "assetgen/Sounds.h"

#include <cmath>

#include "assetgen/Music.h"
#include "assetgen/Synth.h"

namespace veltis::assetgen {

namespace {

Pcm finish(Buffer b, double peak) {
    fadeEnds(b, 0.001, 0.01);
    normalize(b, peak);
    Pcm pcm;
    pcm.sampleRate = kSampleRate;
    pcm.samples = std::move(b);
    return pcm;
}

// A soft, short tick: a damped high sine falling in pitch over a breath of noise.
Buffer softClick() {
    Buffer b(samplesFor(0.07), 0.0f);
    Noise noise(7);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 900 + 700 * std::exp(-t / 0.01);
        phase += 2 * M_PI * f / kSampleRate;
        double body = std::sin(phase) * std::exp(-t / 0.012);
        double breath = noise.next() * 0.25 * std::exp(-t / 0.002);
        b[i] = static_cast<float>(body + breath);
    }
    lowPass(b, [](double) { return 5000.0; });
    return b;
}

// Back and cancel: two quick notes stepping down.
Buffer cancelBlip() {
    Buffer b;
    mix(b, mallet(midiToHz(79), 0.16, 0.05), 0, 1.0);
    mix(b, mallet(midiToHz(74), 0.2, 0.06), 0.075, 0.9);
    return b;
}

// A locked level: a low, beating double buzz.
Buffer wrongBuzz() {
    Buffer b;
    for (int pulse = 0; pulse < 2; ++pulse) {
        Buffer p(samplesFor(0.11), 0.0f);
        for (size_t i = 0; i < p.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double saw = 0;
            for (int k = 1; k <= 8; ++k)
                saw += std::sin(2 * M_PI * 118 * k * t) / k;
            saw += 0.6 * std::sin(2 * M_PI * 124 * t);
            double env = std::min(1.0, t / 0.005) * std::min(1.0, (0.11 - t) / 0.03);
            p[i] = static_cast<float>(saw * env);
        }
        lowPass(p, [](double) { return 1400.0; });
        mix(b, p, pulse * 0.15, 1.0);
    }
    return b;
}

// A page turn: noise swept up through a resonant band.
Buffer whoosh() {
    const double length = 0.26;
    Buffer b(samplesFor(length), 0.0f);
    Noise noise(11);
    double low = 0, band = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double fc = 500 + 3500 * (t / length) * (t / length);
        double f = 2 * std::sin(M_PI * fc / kSampleRate);
        double x = noise.next();
        // State-variable filter, band-pass output.
        low += f * band;
        double high = x - low - 0.35 * band;
        band += f * high;
        double env = std::sin(M_PI * t / length);
        b[i] = static_cast<float>(band * env * env);
    }
    return b;
}

// A row or column sliding one step: a short rush of low noise, ending in a soft knock.
Buffer slide() {
    const double length = 0.15;
    Buffer b(samplesFor(length), 0.0f);
    Noise noise(23);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = std::sin(M_PI * t / length);
        b[i] = static_cast<float>(noise.next() * env * 0.5);
    }
    lowPass(b, [length](double t) { return 700 + 1600 * t / length; });
    lowPass(b, [length](double t) { return 900 + 1600 * t / length; });
    mix(b, mallet(midiToHz(67), 0.12, 0.025), 0.125, 0.35);
    return b;
}

// A pin lights: a ding that rises a fifth.
Buffer risingDing() {
    Buffer b;
    mix(b, bell(midiToHz(81), 0.3, 0.18), 0, 0.7);
    mix(b, bell(midiToHz(88), 0.6, 0.32), 0.07, 1.0);
    return b;
}

Buffer arpeggio(const std::vector<int>& notes, double step, double ring, double decay) {
    Buffer b;
    for (size_t i = 0; i < notes.size(); ++i)
        mix(b, bell(midiToHz(notes[i]), ring, decay), i * step, 1.0 - 0.08 * i);
    return b;
}

// A win: a bright major chime.
Buffer brightChime() {
    return arpeggio({84, 88, 91, 96}, 0.085, 1.4, 0.55);
}

// Out of moves: the same chime in minor, falling and slower.
Buffer minorChime() {
    return arpeggio({81, 76, 72, 69}, 0.16, 1.5, 0.6);
}

// An achievement: a quick rising run and a held sparkle on top.
Buffer success() {
    Buffer b = arpeggio({79, 84, 88, 91}, 0.07, 0.9, 0.35);
    mix(b, bell(midiToHz(96), 1.2, 0.5), 0.3, 0.8);
    mix(b, bell(midiToHz(100), 1.0, 0.4), 0.36, 0.4);
    return b;
}

// The reminder: two gentle notes, a calling interval.
Buffer reminder() {
    Buffer b;
    mix(b, bell(midiToHz(76), 0.9, 0.35), 0, 1.0);
    mix(b, bell(midiToHz(83), 1.3, 0.5), 0.22, 1.0);
    return b;
}

Sound effect(std::string path, Buffer (*recipe)(), double peak = kEffectPeak) {
    return {std::move(path), [recipe, peak] { return finish(recipe(), peak); }};
}

}  // namespace

std::vector<Sound> allSounds() {
    const std::string button = "sounds/buttonsound/";
    std::vector<Sound> out;
    out.push_back(effect(button + "drevak-windwo2.wav", softClick, 0.45));
    out.push_back(effect(button + "cancel-003.wav", cancelBlip, 0.45));
    out.push_back(effect(button + "clickwrong.wav", wrongBuzz, 0.4));
    out.push_back(effect(button + "whip.wav", whoosh, 0.4));
    out.push_back(effect(button + "rubiccube.wav", slide, 0.45));
    out.push_back(effect(button + "successlow.wav", risingDing, 0.5));
    out.push_back(effect(button + "chime.wav", brightChime));
    out.push_back(effect(button + "chimeminor.wav", minorChime));
    out.push_back(effect(button + "171670__tarv__success-2.wav", success));
    out.push_back(effect("sounds/chime.wav", brightChime));
    out.push_back(effect("sounds/success.mp3", reminder, 0.7));
    out.push_back({"sounds/puzzle-1-a.mp3", composeMusic});
    return out;
}

}  // namespace veltis::assetgen
