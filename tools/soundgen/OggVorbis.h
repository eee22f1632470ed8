#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/Result.h"

// Ogg Vorbis encoding of a clip (libvorbisenc), for players where compressed
// sound is worth its decoding: the browser game downloads a tenth of the WAV
// bytes. The stream's serial number is given, so the same clip and serial give
// the same bytes every time.
namespace OggVorbis {

// `quality` is libvorbisenc's VBR quality, -0.1 to 1.0. Error, with the
// encoder's reason, for an empty clip or a setting it refuses.
engine::Result<std::vector<uint8_t>> Encode(const engine::WavFile& clip, float quality,
                                            uint32_t serial);

}  // namespace OggVorbis
