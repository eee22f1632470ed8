#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AudioClip;
// Clips are immutable once made and shared by the library, the sources that
// hold them and the backend that plays them.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A named sound: its length and, when real sound data exists, its PCM
// samples (interleaved signed 16-bit). A clip without samples still has a
// length, which is all the headless backend needs.
class AudioClip {
public:
    // A clip that is only a length. Error when the name is empty or the length
    // is negative or not finite.
    static Result<AudioClipPtr> Silent(std::string name, float seconds);
    // A clip of PCM frames; the length follows from the frame count. Error when
    // the name is empty, the rate is not positive, there are not 1 or 2
    // channels, or the samples are not a whole number of frames.
    static Result<AudioClipPtr> FromPcm(std::string name, int sampleRate, int channels,
                                        std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return length_; }
    bool hasSamples() const { return !samples_.empty(); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    // Unique within the process, so a backend can keep one decoded copy per clip.
    uint64_t id() const { return id_; }

private:
    struct Token {};

public:
    AudioClip(Token, std::string name, float length, int sampleRate, int channels,
              std::vector<int16_t> samples);

private:
    std::string name_;
    float length_ = 0.f;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
    uint64_t id_ = 0;
};

}  // namespace engine
