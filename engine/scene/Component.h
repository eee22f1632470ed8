#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;

// A contact that began this physics step.
struct Collision {
    GameObject* other = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float relativeSpeed = 0.f;
};

// Behaviour attached to a scene object. Lifecycle hooks run in this order:
// Awake (once, when the object is first active), OnEnable, Start (once, before
// the first Update), Update / LateUpdate every frame while active and enabled,
// OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }

    // Routines stop when the object goes inactive or is destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // A named delayed call on this component, cancelled when it is destroyed.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& name = {});
    bool IsInvoking(const std::string& name = {}) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(GameObject&) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
