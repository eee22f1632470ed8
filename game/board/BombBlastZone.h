#pragma once

#include "engine/scene/Component.h"

// The bomb's force volume: a piece whose tagged collider enters it gets
// 2 x (outward unit vector + up) added to its velocity.
class BombBlastZone : public engine::Component {
public:
    void OnTriggerEnter(engine::GameObject& other) override;
};
