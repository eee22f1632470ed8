#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

// A short springy appearance: every time its object is activated it pops in
// with a punch of the scale and fades out, then deactivates itself.
class HudPop : public engine::Component {
public:
    static constexpr float kLifetime = 1.2f;
    // Seconds on screen, the last 0.4 of them fading out.
    float lifetime = kLifetime;
    // How far the punch swells it (0.35: a third larger at its peak).
    float punch = 0.35f;
    // Deactivates itself at the end; off when something else owns the
    // object's time on screen (a pooled effect returns itself).
    bool hideAtEnd = true;
    // For effects the board puts on the HUD wherever a piece falls: once
    // placed (the frame it appears) it moves up clear of the HUD's bottom
    // controls, inside the screen's sides, and above the other such pops on
    // screen; an older pop of the same word close beside it fades out at once
    // instead of piling up under it.
    bool keepClear = false;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Whether it is on screen and not faded out for a newer one.
    bool Showing() const { return keepClear && placed_ && !retired_; }
    // Its word (the text of its "Word" child), or its object's name.
    std::string Kind() const;
    // The canvas bounds of what it draws that must stay clear (its icon and
    // word, or its own rect when it has neither) at the peak of its punch.
    engine::ui::Rect Footprint() const;

    static constexpr float kGap = 12.f;
    static constexpr float kRetireSeconds = 0.15f;

private:
    void Place();
    void Retire();
    void FadeOut(float delay, float seconds);

    bool placed_ = false;
    bool retired_ = false;
    static std::vector<HudPop*>& Live();
};
