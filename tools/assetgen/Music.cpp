/*
 * Composes the background tune into one sample buffer and returns it as Pcm. A loop over the chord
 * list lays down pads, bass and accompaniment bar by bar, then the melody phrases are mixed in at
 * fixed bar numbers, followed by echo, fades and normalising. The number of chords has to match
 * kMusicBars, since the buffer length comes from the constant and the last-bar treatment from the
 * list.
 */
#include "assetgen/Music.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assetgen/Synth.h"

namespace veltis::assetgen {

namespace {

constexpr double kBar = 4 * kMusicBeatSeconds;

struct Chord {
    int bass;
    int voices[3];
};

// A held, soft chord voice: two slightly detuned sines, a slow rise and a slow release.
Buffer pad(double hz, double seconds, double attack, double release) {
    // The buffer holds the release on top of the held time, so a pad can run on into the next bar.
    // The detuned pair beats at 0.004 times the pitch, which is 0.88 times a second at 220 Hz.
    Buffer b(samplesFor(seconds + release), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(M_PI * t / attack) : 1.0;
        if (t > seconds)
            env *= 0.5 + 0.5 * std::cos(M_PI * std::min(1.0, (t - seconds) / release));
        double v = std::sin(2 * M_PI * hz * 0.998 * t) + std::sin(2 * M_PI * hz * 1.002 * t) +
                   0.15 * std::sin(2 * M_PI * hz * 2 * t);
        b[i] = static_cast<float>(v * env * 0.5);
    }
    return b;
}

Buffer bass(double hz, double seconds) {
    return struck(hz, seconds, 1.1, {{1, 1}, {2, 0.35}, {3, 0.08}}, 0.01);
}

// Start and length are in beats, counted from the start of the bar; pitch is a MIDI note number
// that play raises by an octave.
struct Note {
    double beat;
    int pitch;
    double beats;
};

const Chord kD{50, {57, 62, 66}}, kBm{47, {59, 62, 66}}, kG{43, {59, 62, 67}}, kA{45, {57, 61, 64}};

}  // namespace

Pcm composeMusic() {
    // Intro, theme, middle section, theme again, cadence and a last held chord.
    const std::vector<Chord> chords = {kD, kBm, kG,  kA, kD, kBm, kG, kA, kBm, kG, kD,
                                       kA, kD,  kBm, kG, kA, kG,  kA, kD, kD,  kD};

    const std::vector<std::vector<Note>> tune1 = {
        {{0, 66, 1.5}, {1.5, 64, 0.5}, {2, 62, 1}, {3, 57, 1}},
        {{0, 59, 1.5}, {1.5, 62, 0.5}, {2, 66, 2}},
        {{0, 64, 1}, {1, 62, 1}, {2, 59, 2}},
        {{0, 57, 1.5}, {1.5, 59, 0.5}, {2, 64, 1}, {3, 61, 1}},
    };
    const std::vector<std::vector<Note>> tune2 = {
        {{0, 62, 1}, {1, 66, 1}, {2, 71, 1.5}, {3.5, 69, 0.5}},
        {{0, 69, 1}, {1, 66, 1}, {2, 62, 2}},
        {{0, 64, 0.5}, {0.5, 66, 0.5}, {1, 69, 2}, {3, 66, 1}},
        {{0, 64, 2}, {2, 61, 1}, {3, 57, 1}},
    };
    const std::vector<std::vector<Note>> cadence = {
        {{0, 71, 2}, {2, 69, 2}},
        {{0, 64, 2}, {2, 61, 2}},
        {{0, 62, 4}},
    };

    Buffer music(samplesFor(kMusicSeconds), 0.0f);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        double t = bar * kBar;
        bool last = bar + 1 == chords.size();
        // The last chord must die away inside the piece: 0.9 s held plus 1.65 s of release is 2.55
        // s of the 3 s bar. Other pads overlap the next bar by 0.8 s, covering its 0.6 s attack.
        double hold = last ? kBar * 0.3 : kBar;
        for (int v : c.voices)
            mix(music, pad(midiToHz(v), hold, 0.6, last ? kBar * 0.55 : 0.8), t, 0.09);
        mix(music, bass(midiToHz(c.bass), last ? kBar * 0.8 : kBar), t, 0.32);
        // In the opening bars a soft note on the first and third beats sets the pulse.
        if (bar >= 1 && bar < 4) {
            mix(music, mallet(midiToHz(c.voices[2] + 12), 1.2, 0.4), t, 0.16);
            mix(music, mallet(midiToHz(c.voices[1] + 12), 1.2, 0.4), t + 2 * kMusicBeatSeconds, 0.12);
        }
        // Broken chords through the middle section.
        if (bar >= 8 && bar < 16) {
            const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            for (int k = 0; k < 8; ++k) {
                // Eight steps of 0.375 s fill the 3 s bar exactly.
                double at = t + k * kMusicBeatSeconds / 2;
                mix(music, mallet(midiToHz(c.voices[order[k]] + 12), 0.6, 0.22), at, 0.11);
            }
        }
    }

    auto play = [&](const std::vector<std::vector<Note>>& phrase, int firstBar) {
        for (size_t b = 0; b < phrase.size(); ++b)
            for (const Note& n : phrase[b]) {
                // The second note of tune1, first played from bar 4, starts at 4 * 3 + 1.5 * 0.75
                // = 13.125 s.
                double at = (firstBar + b) * kBar + n.beat * kMusicBeatSeconds;
                double ring = n.beats * kMusicBeatSeconds + 0.9;
                mix(music, mallet(midiToHz(n.pitch + 12), ring, 0.55), at, 0.38);
            }
    };
    play(tune1, 4);
    play(tune2, 8);
    play(tune1, 12);
    play(cadence, 16);

    // A quiet echo half a beat later gives the room some air.
    const size_t delay = static_cast<size_t>(samplesFor(kMusicBeatSeconds / 2));
    // wet feeds back on itself, so the repeats enter the music at 0.18, 0.054, 0.0162 and so on.
    // It is finished before being added, since otherwise the delayed reads would pick up echo
    // already mixed in.
    Buffer wet(music.size(), 0.0f);
    for (size_t i = delay; i < music.size(); ++i)
        wet[i] = static_cast<float>(music[i - delay] + 0.3 * wet[i - delay]);
    for (size_t i = 0; i < music.size(); ++i)
        music[i] += static_cast<float>(0.18 * wet[i]);

    music.resize(samplesFor(kMusicSeconds));
    // The seam: silence on both sides of it, reached smoothly.
    const size_t tail = static_cast<size_t>(samplesFor(2.5));
    for (size_t i = 0; i < tail; ++i) {
        // i counts back from the end, so the last sample gets gain 0 and the gain nears 1 at 2.5 s
        // before it.
        double g = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / tail);
        music[music.size() - 1 - i] = static_cast<float>(music[music.size() - 1 - i] * g);
    }
    fadeEnds(music, 0.05, 0);
    normalize(music, 0.7);

    Pcm pcm;
    pcm.sampleRate = kSampleRate;
    pcm.samples = std::move(music);
    return pcm;
}

}  // namespace veltis::assetgen
