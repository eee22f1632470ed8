#pragma once

#include "engine/scene/Component.h"

// The boot scene: waits one second, then loads the game scene (build index 1).
class InitScenes : public engine::Component {
public:
    void Start() override;
};
