#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Uncompressed 16-bit PCM in the RIFF/WAVE container: what the sound folder
// holds and what the mixer backend decodes from. Samples are interleaved.
class WavFile {
public:
    WavFile() = default;
    // Preconditions: rate > 0, 1 or 2 channels, whole frames.
    WavFile(int sampleRate, int channels, std::vector<int16_t> samples);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    std::vector<int16_t> TakeSamples() && { return std::move(samples_); }
    size_t frames() const { return channels_ ? samples_.size() / channels_ : 0; }

    // The canonical 44-byte header followed by little-endian samples.
    std::vector<uint8_t> Bytes() const;
    // Writes through a temporary file renamed into place, so a reader never
    // sees half a file. Error when the folder cannot be written.
    Status Write(const std::string& path) const;

    // Error, saying why, unless `bytes` is a RIFF/WAVE file of 16-bit PCM with
    // 1 or 2 channels; unknown chunks are skipped. A data chunk cut short by a
    // truncated file is an error rather than a shorter sound.
    static Result<WavFile> Parse(std::span<const uint8_t> bytes);
    // Parse of a file's contents; Error when it cannot be read.
    static Result<WavFile> Read(const std::string& path);

private:
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace engine
