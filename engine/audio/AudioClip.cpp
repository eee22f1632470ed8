/*
 * Builds clips through two factories that check their input first and return an Error in place of
 * a clip. Both then call the constructor, which draws a fresh id from a process-wide counter.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>

namespace engine {
namespace {

uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough because only uniqueness matters; no other data is published through
    // the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioClip::AudioClip(Token, std::string name, float length, int sampleRate, int channels,
                     std::vector<int16_t> samples)
    : name_(std::move(name)),
      length_(length),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      id_(NextClipId()) {}

Result<AudioClipPtr> AudioClip::Silent(std::string name, float seconds) {
    if (name.empty())
        return Error{"audio clip without a name"};
    // The isfinite test is needed for NaN, which would pass the comparison with 0.
    if (!std::isfinite(seconds) || seconds < 0.f)
        return Error{"audio clip \"" + name + "\": length must be a finite number >= 0"};
    return AudioClipPtr(std::make_shared<const AudioClip>(Token{}, std::move(name), seconds, 0, 0,
                                                          std::vector<int16_t>{}));
}

Result<AudioClipPtr> AudioClip::FromPcm(std::string name, int sampleRate, int channels,
                                        std::vector<int16_t> samples) {
    if (name.empty())
        return Error{"audio clip without a name"};
    if (sampleRate <= 0)
        return Error{"audio clip \"" + name + "\": sample rate must be positive"};
    if (channels != 1 && channels != 2)
        return Error{"audio clip \"" + name + "\": only mono or stereo"};
    // Relies on the channel check above, since 0 channels would divide by zero. Five stereo
    // samples leave a remainder of 1 and are refused.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Error{"audio clip \"" + name + "\": samples are not whole frames"};
    // Length counts frames, not samples: 88200 stereo samples at 44100 Hz make 44100 frames, so 1
    // second.
    const double frames = static_cast<double>(samples.size() / static_cast<size_t>(channels));
    const auto length = static_cast<float>(frames / sampleRate);
    return AudioClipPtr(std::make_shared<const AudioClip>(
        Token{}, std::move(name), length, sampleRate, channels, std::move(samples)));
}

}  // namespace engine
