/*
 * Builds a sound by adding notes, noise and struck tones into one float buffer, then levels it and
 * converts it to 16-bit samples. The generators write through Add, which decides what happens
 * beyond the buffer's ends. Since layers are summed, the buffer may pass 1.0 until Normalize or
 * Scale brings it down; ToPcm16 clips what is left. Random values come from the shared Random,
 * seeded by the constructor, so the order of generator calls shapes the result.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

// Holds at least one sample, which keeps the modulo in Add and the division in Rms away from zero.
// Half a second at 44100 Hz gives 22050 samples.
SoundSynth::SoundSynth(float seconds, int sampleRate, uint64_t seed, bool looping)
    : buffer_(static_cast<size_t>(std::max(1.0, std::round(double(seconds) * sampleRate))), 0.f),
      sampleRate_(sampleRate),
      looping_(looping) {
    Random::Seed(seed);
}

float SoundSynth::Between(float lo, float hi) {
    return Random::Range(lo, hi);
}

int64_t SoundSynth::IndexOf(float seconds) const {
    return static_cast<int64_t>(std::llround(double(seconds) * sampleRate_));
}

// In a looping sound, whatever runs past the end wraps to the start, so tails carry over the seam:
// in 100 samples, index 105 lands on 5 and -1 on 99. Otherwise samples outside the buffer are
// dropped.
void SoundSynth::Add(int64_t index, float value) {
    const auto n = static_cast<int64_t>(buffer_.size());
    if (looping_) {
        index %= n;
        if (index < 0)
            index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    buffer_[static_cast<size_t>(index)] += value;
}

// `phase` counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at
// 0 up to 1 at 0.5 and back.
float SoundSynth::Osc(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square:
            // Softened edges keep the square from buzzing.
            return static_cast<float>(std::tanh(4.0 * std::sin(kTwoPi * p)) * 0.8);
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
    }
    return 0.f;
}

// The release follows `duration`, so the note lasts for both together. The attack lies within the
// duration, and a `decay` of 0 or less holds the level steady.
void SoundSynth::Note(float start, float duration, float freq, float gain, Wave wave, float attack,
                      float release, float decay) {
    const int64_t first = IndexOf(start);
    const int64_t held = std::max<int64_t>(1, IndexOf(duration));
    // At least one sample, as the release divides by it.
    const int64_t rel = std::max<int64_t>(1, IndexOf(release));
    const int64_t att = std::max<int64_t>(1, IndexOf(attack));
    double releaseFrom = 1.0;
    for (int64_t i = 0; i < held + rel; ++i) {
        const double t = double(i) / sampleRate_;
        double env = i < att ? double(i) / att : 1.0;
        if (decay > 0.f)
            env *= std::exp(-t / decay);
        // Remembers the level reached, so the release starts there without a jump. If the note is
        // held for 100 samples of a 200-sample attack, it falls from 0.5.
        if (i == held)
            releaseFrom = env;
        if (i >= held)
            env = releaseFrom * (1.0 - double(i - held) / rel);
        Add(first + i, static_cast<float>(gain * env * Osc(wave, freq * t)));
    }
}

// Sums four partials, the higher ones quieter and faster to fade: the fourth decays four times as
// fast as the first.
void SoundSynth::Pluck(float start, float freq, float gain, float decay, bool bell) {
    // Partial ratios: harmonic for a string-like pluck, inharmonic for a bell.
    static constexpr double kHarmonic[] = {1.0, 2.0, 3.0, 4.0};
    static constexpr double kBell[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double kLevel[] = {1.0, 0.35, 0.15, 0.07};
    const double* ratios = bell ? kBell : kHarmonic;
    const int64_t first = IndexOf(start);
    // After six decay times the lowest partial is down to about 0.25%, so the cut is not heard.
    const int64_t length = IndexOf(decay * 6.f) + 1;
    for (int64_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate_;
        const double attack = std::min(1.0, t / 0.002);
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double f = freq * ratios[k];
            // Leaves out partials close to or above half the sample rate, which would fold back as
            // false tones. At 44100 Hz the limit is 19845 Hz, so a 3000 Hz bell loses its 8.93
            // partial and keeps the 5.40 one.
            if (f >= sampleRate_ * 0.45)
                continue;
            v += kLevel[k] * std::exp(-t * (1.0 + k) / decay) * std::sin(kTwoPi * f * t);
        }
        Add(first + i, static_cast<float>(gain * attack * v));
    }
}

// Draws a slightly different set of partials per call, so repeated clinks do not sound identical,
// then sums them with a short burst of noise at the front.
void SoundSynth::Clink(float start, float gain, float pitch, float decay) {
    // Modes of a thin free disc, relative to the lowest one.
    static constexpr double kRatios[] = {1.0, 1.71, 2.32, 2.91, 3.56, 4.24};
    // Indexes both kRatios and `p`, so it must not exceed six.
    const int partials = Random::Range(4, 7);
    struct Partial {
        double freq, level, decay, phase;
    };
    Partial p[6];
    for (int k = 0; k < partials; ++k) {
        const double jitter = Between(0.96f, 1.04f);
        p[k].freq = pitch * kRatios[k] * jitter;
        // Higher partials are quieter and shorter: for k = 2 the level is divided by 2.2 and the
        // decay by 2.
        p[k].level = Between(0.5f, 1.f) / (1.0 + 0.6 * k);
        p[k].decay = decay * Between(0.7f, 1.3f) / (1.0 + 0.5 * k);
        p[k].phase = Between(0.f, 1.f);
    }
    const int64_t first = IndexOf(start);
    const int64_t length = IndexOf(decay * 6.f) + 1;
    const int64_t knock = IndexOf(0.002f) + 1;
    for (int64_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate_;
        double v = 0.0;
        for (int k = 0; k < partials; ++k) {
            if (p[k].freq >= sampleRate_ * 0.45)
                continue;
            v += p[k].level * std::exp(-t / p[k].decay) *
                 std::sin(kTwoPi * (p[k].freq * t + p[k].phase));
        }
        // Two milliseconds of fading noise for the contact itself. It draws one random value per
        // sample, so the sample rate affects later draws as well.
        if (i < knock)
            v += 0.6 * Between(-1.f, 1.f) * (1.0 - double(i) / knock);
        const double attack = std::min(1.0, t / 0.0005);
        Add(first + i, static_cast<float>(gain * 0.5 * attack * v));
    }
}

// A sine whose pitch slides from `from` to `to`, with a brief knock on top. Both frequencies must
// be above 0 for the logarithm.
void SoundSynth::Thump(float start, float gain, float from, float to, float duration) {
    const int64_t first = IndexOf(start);
    const int64_t length = IndexOf(duration) + 1;
    const double ratio = std::log(double(to) / from);
    double phase = 0.0;
    double low = 0.0;
    for (int64_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate_;
        const double u = t / duration;
        // The slide is even in pitch and done at half the duration: from 160 to 40 Hz it passes 80
        // Hz at a quarter of the time, then stays at 40.
        const double freq = from * std::exp(ratio * std::min(1.0, u * 2.0));
        // Phase is summed step by step because the frequency changes; freq * t would give the
        // wrong pitch during the slide.
        phase += freq / sampleRate_;
        const double env = std::min(1.0, t / 0.003) * std::exp(-4.0 * u);
        double v = std::sin(kTwoPi * phase);
        if (t < 0.02) {
            // A knock: noise through a gentle low-pass, gone in 20 ms.
            low += 0.3 * (Between(-1.f, 1.f) - low);
            v += 0.5 * low * (1.0 - t / 0.02);
        }
        Add(first + i, static_cast<float>(gain * env * v));
    }
}

void SoundSynth::Noise(float start, float duration, float gain, float cutoff, float decay,
                       bool highPass) {
    const int64_t first = IndexOf(start);
    const int64_t length = IndexOf(duration) + 1;
    // Coefficient of a one-pole low-pass: a 1000 Hz cutoff at 44100 Hz gives about 0.13, the share
    // of the gap to the new value closed per sample.
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / sampleRate_);
    const int64_t fade = std::max<int64_t>(1, IndexOf(0.01f));
    double low = 0.0;
    for (int64_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate_;
        const double white = Between(-1.f, 1.f);
        low += a * (white - low);
        // Subtracting the low-passed signal from the white noise leaves the high part, so one
        // filter serves both modes.
        const double v = highPass ? white - low : low * 1.5;
        double env = std::min(1.0, t / 0.002);
        if (decay > 0.f)
            env *= std::exp(-t / decay);
        // Ramps down over the last 10 ms, so noise without a decay does not end in a click.
        if (i > length - fade)
            env *= double(length - i) / fade;
        Add(first + i, static_cast<float>(gain * env * v));
    }
}

void SoundSynth::Sweep(float start, float duration, float from, float to, float gain, Wave wave) {
    const int64_t first = IndexOf(start);
    const int64_t length = IndexOf(duration) + 1;
    const double ratio = std::log(double(to) / from);
    // Capped at a quarter of the duration so the ramps at both ends cannot overlap: a 0.04 s sweep
    // gets 10 ms each instead of 20.
    const int64_t edge = std::max<int64_t>(1, IndexOf(std::min(0.02f, duration / 4)));
    double phase = 0.0;
    for (int64_t i = 0; i < length; ++i) {
        const double u = double(i) / length;
        // Equal times cover equal pitch ratios: from 200 to 800 Hz the midpoint is 400. Phase is
        // accumulated, as in Thump.
        phase += from * std::exp(ratio * u) / sampleRate_;
        double env = 1.0;
        if (i < edge)
            env = double(i) / edge;
        else if (i > length - edge)
            env = double(length - i) / edge;
        Add(first + i, static_cast<float>(gain * env * Osc(wave, phase)));
    }
}

float SoundSynth::Peak() const {
    float peak = 0.f;
    for (float v : buffer_)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

float SoundSynth::Rms() const {
    double sum = 0.0;
    for (float v : buffer_)
        sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / double(buffer_.size())));
}

void SoundSynth::Scale(float factor) {
    for (float& v : buffer_)
        v *= factor;
}

// Scales the loudest sample to `peak`: from 0.5 to 0.8 is a factor of 1.6. A silent buffer is left
// alone, as there is nothing to divide by.
void SoundSynth::Normalize(float peak) {
    const float current = Peak();
    if (current > 0.f)
        Scale(peak / current);
}

// Works back from the last sample, which becomes 0; over four samples the gains from the end are
// 0, 0.25, 0.5 and 0.75. A fade longer than the sound covers all of it.
void SoundSynth::FadeOut(float seconds) {
    const auto n = static_cast<int64_t>(buffer_.size());
    const int64_t fade = std::min<int64_t>(n, std::max<int64_t>(1, IndexOf(seconds)));
    for (int64_t i = 0; i < fade; ++i)
        buffer_[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / fade;
}

std::vector<int16_t> SoundSynth::ToPcm16() const {
    std::vector<int16_t> out(buffer_.size());
    for (size_t i = 0; i < buffer_.size(); ++i) {
        // Clamped first, since a larger value would not fit in int16_t. Both signs scale by 32767,
        // so -1 becomes -32767 and the range stays symmetric.
        const float v = std::clamp(buffer_[i], -1.f, 1.f);
        out[i] = static_cast<int16_t>(std::lround(v * 32767.f));
    }
    return out;
}

}  // namespace engine
