#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A small additive synthesiser that renders one mono clip into a float
// buffer: tones, plucks, metallic clinks, pitch-dropping thumps, filtered
// noise. Every random choice is drawn from the shared generator, which the
// constructor reseeds, so one seed and one sequence of calls give the same
// samples on every run. Because of that reseeding it is meant for building
// sound files, not for use while a game is being played.
//
// Times are in seconds from the start of the clip; a sound that runs past the
// end is cut off, or, for a looping clip, wraps round to the start so the
// loop joins without a gap.
class SoundSynth {
public:
    enum class Wave { Sine, Triangle, Square, Saw };

    // Precondition: seconds > 0, sampleRate > 0.
    SoundSynth(float seconds, int sampleRate, uint64_t seed, bool looping = false);

    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return buffer_.size(); }
    float seconds() const { return static_cast<float>(buffer_.size()) / sampleRate_; }
    const std::vector<float>& buffer() const { return buffer_; }

    // A held note: linear attack, a gentle exponential fall (`decay` is the
    // time constant in seconds, 0 for none) and a linear release after
    // `duration`.
    void Note(float start, float duration, float freq, float gain, Wave wave = Wave::Sine,
              float attack = 0.01f, float release = 0.08f, float decay = 0.f);
    // A struck note that dies away exponentially with time constant `decay`,
    // with a few soft harmonics that fade faster; a bell when `bell` is set
    // (inharmonic overtones).
    void Pluck(float start, float freq, float gain, float decay, bool bell = false);
    // A coin striking something: four to six inharmonic partials of a thin
    // metal disc around `pitch` Hz, each jittered at random, higher ones dying
    // sooner, and a tiny noise transient. Two clinks are never alike.
    void Clink(float start, float gain, float pitch = 3200.f, float decay = 0.12f);
    // A chunky impact: a sine whose pitch falls from `from` to `to` Hz while it
    // dies away over roughly `duration`, with a short noise knock.
    void Thump(float start, float gain, float from, float to, float duration);
    // Noise through a one-pole low-pass at `cutoff` Hz (high-passed instead
    // when `highPass`), with a short attack and an exponential fall.
    void Noise(float start, float duration, float gain, float cutoff, float decay,
               bool highPass = false);
    // A tone gliding exponentially from `from` to `to` Hz over `duration`.
    void Sweep(float start, float duration, float from, float to, float gain,
               Wave wave = Wave::Sine);

    // Scales so the loudest sample is `peak` (0..1); silence stays silent.
    void Normalize(float peak);
    // Fades the last `seconds` to zero so a clip ends without a click.
    void FadeOut(float seconds);
    // Multiplies every sample by `factor`.
    void Scale(float factor);
    // Largest absolute sample.
    float Peak() const;
    // Root mean square of the samples.
    float Rms() const;

    // Samples rounded to signed 16-bit, clipped at full scale.
    std::vector<int16_t> ToPcm16() const;

    // A random number in [lo, hi] from the shared generator.
    static float Between(float lo, float hi);

private:
    void Add(int64_t index, float value);
    int64_t IndexOf(float seconds) const;
    static float Osc(Wave wave, double phase);

    std::vector<float> buffer_;
    int sampleRate_;
    bool looping_;
};

}  // namespace engine
