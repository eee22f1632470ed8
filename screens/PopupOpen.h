#pragma once

#include "engine/scene/Component.h"

// The card of a pop-up springs in each time its page is activated: a scale
// from 85 % to full with a slight overshoot, on the real clock like the
// page's fade.
class PopupOpen : public engine::Component {
public:
    static constexpr float kFrom = 0.85f;
    static constexpr float kSeconds = 0.3f;

    void OnEnable() override;
};
