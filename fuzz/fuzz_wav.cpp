// Sound files of the sound folder: any bytes are refused or give 16-bit mono
// or stereo PCM of whole frames, which writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = engine::WavFile::Parse(std::span<const std::uint8_t>(data, size));
    if (!parsed.ok())
        return 0;
    const engine::WavFile& wav = parsed.value();
    if ((wav.channels() != 1 && wav.channels() != 2) || wav.sampleRate() <= 0 ||
        wav.sampleRate() > 384000 || wav.samples().size() % wav.channels() != 0 ||
        wav.samples().size() * 2 > size)
        std::abort();
    const auto bytes = wav.Bytes();
    auto again = engine::WavFile::Parse(bytes);
    if (!again.ok() || again.value().channels() != wav.channels() ||
        again.value().sampleRate() != wav.sampleRate() || again.value().samples() != wav.samples())
        std::abort();
    return 0;
}
