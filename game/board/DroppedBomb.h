#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/board/BoardProp.h"

namespace engine {
class GameObject;
}

// A bomb dropped by the bomb prop. Between 1 and 2 s after it is handed out it
// explodes: every locked layout coin is released, its force volume throws the
// pieces entering it away and up, and it returns to its pool 0.5 s later.
class DroppedBomb : public BoardProp {
public:
    // Set for 0.2 s after each explosion; the layout lock releases while set.
    static inline bool bombIsRemove = false;

    // The child carrying the force volume (BombBlastZone); shown only while the
    // bomb explodes.
    engine::Ref<engine::GameObject> BombForce;

    // Hides the force volume and schedules the explosion after a delay drawn
    // uniformly in [1, 2] s.
    void Initialize() override;
    void EnqueueSelf() override;
    void OnDisable() override;

    // Seconds from Initialize to the explosion, as drawn.
    float ExplosionDelay() const { return _delay; }

private:
    void Explode();
    engine::Routine ClearRemove();

    engine::Tween _explosion;
    float _delay = 0.f;
    bool _clearPending = false;
};
