/*
 * Builds tweens from a getter and a setter on a transform and passes them to the default tween
 * manager. Vec3 and Axis wrap the two accessors in lambdas that hold a Ref, and Bind then adds the
 * target and the life link; rotation, punch and shake supply their own lambdas but go through Bind
 * too. Writes use the Transform setters, so its cached world pose and version stay current.
 */
#include "engine/scene/TransformTweens.h"

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// The target is what Kill, Pause and Play match on; the link is the token that expires with the
// transform. t is dereferenced here, so it cannot be null.
Tween Bind(Tween tween, Transform* t) {
    return tween.SetTarget(t).SetLink(t->LifeToken());
}

// Setters hold a weak reference: the link stops the tween, and the reference
// keeps even a late setter from touching a destroyed transform.
template <typename Read, typename Write>
Tween Vec3(Transform* t, Read read, Write write, const glm::vec3& to, float duration) {
    // A raw pointer in the lambdas could outlive the transform; ref turns null instead, and the
    // getter then falls back to zero.
    Ref<Transform> ref(t);
    return Bind(Tweens().To([ref, read] { return ref ? read(*ref.Get()) : glm::vec3(0.f); },
                            [ref, write](glm::vec3 v) {
                                if (Transform* x = ref.Get())
                                    write(*x, v);
                            },
                            to, duration),
                t);
}

template <typename Read, typename Write>
Tween Axis(Transform* t, Read read, Write write, float to, float duration) {
    Ref<Transform> ref(t);
    return Bind(Tweens().To([ref, read] { return ref ? read(*ref.Get()) : 0.f; },
                            [ref, write](float v) {
                                if (Transform* x = ref.Get())
                                    write(*x, v);
                            },
                            to, duration),
                t);
}

}  // namespace

// Works in world space: SetPosition converts each written value into the parent's current space,
// so a parent moving meanwhile does not shift the target.
Tween TransformTweens::Move(Transform* t, const glm::vec3& to, float duration) {
    return Vec3(
        t, [](Transform& x) { return x.position(); },
        [](Transform& x, glm::vec3 v) { x.SetPosition(v); }, to, duration);
}

Tween TransformTweens::MoveX(Transform* t, float v, float duration) {
    return Axis(
        t, [](Transform& x) { return x.position().x; },
        [](Transform& x, float f) {
            // Reads the position anew on each write and replaces only x, so y and z keep what
            // other tweens or code gave them and MoveX can run beside MoveY.
            glm::vec3 p = x.position();
            p.x = f;
            x.SetPosition(p);
        },
        v, duration);
}

Tween TransformTweens::MoveY(Transform* t, float v, float duration) {
    return Axis(
        t, [](Transform& x) { return x.position().y; },
        [](Transform& x, float f) {
            glm::vec3 p = x.position();
            p.y = f;
            x.SetPosition(p);
        },
        v, duration);
}

Tween TransformTweens::MoveZ(Transform* t, float v, float duration) {
    return Axis(
        t, [](Transform& x) { return x.position().z; },
        [](Transform& x, float f) {
            glm::vec3 p = x.position();
            p.z = f;
            x.SetPosition(p);
        },
        v, duration);
}

// Works relative to the parent, so the object still follows its parent while the tween runs.
Tween TransformTweens::LocalMove(Transform* t, const glm::vec3& to, float duration) {
    return Vec3(
        t, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, glm::vec3 v) { x.SetLocalPosition(v); }, to, duration);
}

Tween TransformTweens::LocalMoveX(Transform* t, float v, float duration) {
    return Axis(
        t, [](Transform& x) { return x.localPosition().x; },
        [](Transform& x, float f) {
            // This x lies along the parent's axis; under a parent turned 90 degrees about y it is
            // not world x.
            glm::vec3 p = x.localPosition();
            p.x = f;
            x.SetLocalPosition(p);
        },
        v, duration);
}

Tween TransformTweens::LocalMoveY(Transform* t, float v, float duration) {
    return Axis(
        t, [](Transform& x) { return x.localPosition().y; },
        [](Transform& x, float f) {
            glm::vec3 p = x.localPosition();
            p.y = f;
            x.SetLocalPosition(p);
        },
        v, duration);
}

Tween TransformTweens::LocalMoveZ(Transform* t, float v, float duration) {
    return Axis(
        t, [](Transform& x) { return x.localPosition().z; },
        [](Transform& x, float f) {
            glm::vec3 p = x.localPosition();
            p.z = f;
            x.SetLocalPosition(p);
        },
        v, duration);
}

// Drives the local scale, so the size in the world also depends on the ancestors.
Tween TransformTweens::Scale(Transform* t, const glm::vec3& to, float duration) {
    return Vec3(
        t, [](Transform& x) { return x.localScale(); },
        [](Transform& x, glm::vec3 v) { x.SetLocalScale(v); }, to, duration);
}

Tween TransformTweens::LocalRotate(Transform* t, const glm::vec3& toDegrees, float duration) {
    // The tween runs on its own Euler value so that turns beyond 360 degrees
    // survive; reading the angles back from the rotation would wrap them.
    auto angles = std::make_shared<glm::vec3>(t->localEulerAngles());
    Ref<Transform> ref(t);
    return Bind(Tweens().To(
                    [angles, ref] {
                        // Each read starts again from the actual rotation, wrapped into [0, 360):
                        // a transform set to -30 about y reads 330. Once the transform is gone,
                        // the last stored value is returned.
                        if (ref)
                            *angles = ref->localEulerAngles();
                        return *angles;
                    },
                    [angles, ref](glm::vec3 v) {
                        *angles = v;
                        // Only the transform's own reading wraps: at v.y = 450 it shows a 90
                        // degree turn while angles keeps 450.
                        if (Transform* x = ref.Get())
                            x->SetLocalEulerAngles(v);
                    },
                    toDegrees, duration),
                t);
}

Tween TransformTweens::PunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato,
                                  float elasticity) {
    Ref<Transform> ref(t);
    // The fallback is 1, not 0, as that is the neutral scale.
    return Bind(Tweens().Punch([ref] { return ref ? ref->localScale() : glm::vec3(1.f); },
                               [ref](glm::vec3 v) {
                                   if (Transform* x = ref.Get())
                                       x->SetLocalScale(v);
                               },
                               punch, duration, vibrato, elasticity),
                t);
}

Tween TransformTweens::ShakePosition(Transform* t, float duration, float strength, int vibrato,
                                     float randomness, bool snapping, bool fadeOut) {
    Ref<Transform> ref(t);
    // Shakes the world position and writes all three components, so it competes with a Move
    // running on the same transform: the later write in a frame wins.
    return Bind(Tweens().Shake([ref] { return ref ? ref->position() : glm::vec3(0.f); },
                               [ref](glm::vec3 v) {
                                   if (Transform* x = ref.Get())
                                       x->SetPosition(v);
                               },
                               duration, strength, vibrato, randomness, snapping, fadeOut),
                t);
}

int TransformTweens::Kill(Transform* t, bool complete) {
    // Matches on the target pointer that Bind set, so one call covers moves, turns and scaling
    // alike.
    return Tweens().KillByTarget(t, complete);
}
int TransformTweens::Pause(Transform* t) {
    return Tweens().PauseByTarget(t);
}
int TransformTweens::Play(Transform* t) {
    return Tweens().PlayByTarget(t);
}

}  // namespace engine
