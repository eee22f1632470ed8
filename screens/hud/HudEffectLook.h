#pragma once

#include <string>

#include <glm/vec4.hpp>

namespace engine {
class GameObject;
}

// The look of a decorative effect shown on the HUD: a soft glow with an emoji
// and an optional word, popping in and fading out over the effect's time.
class HudEffectLook {
public:
    // Dresses an effect template's root. `seconds` is how long it stays out;
    // `keepClear` as HudPop's (for effects where a piece fell).
    static void Dress(engine::GameObject& root, const std::string& emoji, const std::string& word,
                      glm::vec4 glow, float size, float seconds, bool keepClear = true);
};
