#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace arcade {

// The player's sound settings as stored under "Lox-MusicInfo". A default
// record has full volumes and every switch on.
struct LocalMusicInfo {
    float BGValue = 1.f;      // music volume, 0 to 1
    float EffectValue = 1.f;  // effect volume, 0 to 1
    bool IsBgMusic = true;
    bool IsEffectMusic = true;
    bool IsShake = true;

    // The stored form: a JSON object with the fields by name in the order
    // above, volumes always with a fractional part, e.g.
    // {"BGValue":1.0,"EffectValue":1.0,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true}
    std::string ToJson() const;
    // Reads the stored form: members in any order, unknown members ignored,
    // and a missing member leaves its field at 0 or false (not the default).
    // Error when the text is not a JSON object or a member has the wrong type.
    static engine::Result<LocalMusicInfo> FromJson(std::string_view text);

    bool operator==(const LocalMusicInfo&) const = default;
};

}  // namespace arcade
