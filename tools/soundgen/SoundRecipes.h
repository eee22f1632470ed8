#pragma once

#include <cstdint>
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
    // Renders every clip of the game's table into `dir` as NAME.wav, creating
    // the folder. Error naming the first clip that cannot be made or written.
    static engine::Status WriteAll(const std::string& dir);

    // The seed of a clip: a hash of its name, so clips differ from each other
    // and do not change when others are added.
    static uint64_t SeedOf(std::string_view name);
};
