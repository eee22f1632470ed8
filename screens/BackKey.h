#pragma once

#include "engine/scene/Component.h"

// The back key (Escape, the phone's back key) on the UI root: it closes the
// top page on screen, and on the bare board opens the settings.
class BackKey : public engine::Component {
public:
    void Update() override;
    // What one press of the back key does.
    static void Press();
};
