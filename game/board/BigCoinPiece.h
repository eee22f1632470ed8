#pragma once

#include "engine/scene/Ref.h"
#include "game/board/TrayPiece.h"

namespace engine {
class GameObject;
}

// The big coin: ten coins when won. Dropped in with a trail, its first contact
// after Initialize jolts the whole board upwards.
class BigCoinPiece : public TrayPiece {
public:
    // False from Initialize until the first contact; true on a new piece, so a
    // piece restored without Initialize lands without the jolt.
    bool isCollision = true;

    void PoolAwake() override;
    void Initialize() override;
    void CoinCatcher() override;
    void EnqueueSelf() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The trail (the child "Trail"); null when the template has none.
    engine::GameObject* Trail() const { return _trail.Get(); }

private:
    engine::Ref<engine::GameObject> _trail;
};
