#pragma once

#include "engine/scene/Component.h"

// A short springy appearance: every time its object is activated it pops in
// with a punch of the scale and fades out, then deactivates itself.
class HudPop : public engine::Component {
public:
    static constexpr float kLifetime = 1.2f;
    // Seconds on screen, the last 0.4 of them fading out.
    float lifetime = kLifetime;
    // Deactivates itself at the end; off when something else owns the
    // object's time on screen (a pooled effect returns itself).
    bool hideAtEnd = true;

    void OnEnable() override;
    void OnDisable() override;
};
