#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/WavFile.h"
#include "engine/core/Result.h"

// The game's sound design: how each clip of the game's clip table is
// synthesised. Output is 16-bit mono at 44.1 kHz; the same build gives the
// same bytes every time.
class SoundRecipes {
public:
    static constexpr int kSampleRate = 44100;

    // Whether `name` has a recipe.
    static bool Has(std::string_view name);
    // The clip `name`, `seconds` long (music tracks loop seamlessly at that
    // length). Error for a name without a recipe or a length that is not
    // positive.
    static engine::Result<engine::WavFile> Render(std::string_view name, float seconds, bool music);
    // How WriteAll stores the clips: 16-bit PCM WAV, or Ogg Vorbis for the
    // browser game, where a download a tenth of the size is worth the decoding.
    enum class Format { kWav, kOgg };
    // "wav" or "ogg", the files' extension; nullopt for anything else.
    static std::optional<Format> ParseFormat(std::string_view name);
    // The Vorbis encoder's quality for the clips (about 64 kbit/s mono).
    static constexpr float kOggQuality = 0.2f;

    // Renders every clip of the game's table into `dir` as NAME.wav (or
    // NAME.ogg), creating the folder. Error naming the first clip that cannot be
    // made or written.
    static engine::Status WriteAll(const std::string& dir, Format format = Format::kWav);

    // The seed of a clip: a hash of its name, so clips differ from each other
    // and do not change when others are added.
    static uint64_t SeedOf(std::string_view name);
};
