#pragma once

#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

// Tweens of a transform on the default tween manager. Each is targeted at the
// transform (kill and pause by target work) and linked to its life, so a
// tween of a destroyed object stops without touching it. Precondition: `t`
// is alive.
class TransformTweens {
public:
    static Tween Move(Transform* t, const glm::vec3& to, float duration);
    static Tween MoveX(Transform* t, float x, float duration);
    static Tween MoveY(Transform* t, float y, float duration);
    static Tween MoveZ(Transform* t, float z, float duration);
    static Tween LocalMove(Transform* t, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform* t, float x, float duration);
    static Tween LocalMoveY(Transform* t, float y, float duration);
    static Tween LocalMoveZ(Transform* t, float z, float duration);
    static Tween Scale(Transform* t, const glm::vec3& to, float duration);
    // Euler degrees, turns beyond 360 allowed.
    static Tween LocalRotate(Transform* t, const glm::vec3& toDegrees, float duration);
    static Tween PunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.f);
    static Tween ShakePosition(Transform* t, float duration, float strength, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    static int Kill(Transform* t, bool complete = false);
    static int Pause(Transform* t);
    static int Play(Transform* t);
};

}  // namespace engine
