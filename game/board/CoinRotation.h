#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}

// The lock of a stacked layout coin: while enabled the piece cannot rotate or
// move along x, and its collider has this component's friction material.
class CoinRotation : public engine::Component {
public:
    // Friction material set with a template; empty when attached at run time.
    std::string highFrictionMaterial;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Rigidbody> coinrb;
};
