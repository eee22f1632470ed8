/*
 * Switches a component on and off and passes its routines and delayed calls to the shared runner
 * and scheduler, with itself as the owner, so that stopping or cancelling can pick out its own.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Kept even while the object is inactive; GameObject::PropagateActive reads it when the object
    // is switched on.
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_)
        return;
    if (enabled) {
        activeAndEnabled_ = true;
        OnEnable();
        // Start is queued once, however often the component is toggled.
        if (!started_ && !startQueued_) {
            startQueued_ = true;
            World::Main().QueueStart(this);
        }
    } else {
        activeAndEnabled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Routine routine) {
    // An inactive object cannot run routines, as in the engines this mirrors.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_)
        return {};
    return RoutineRunner::Main().Start(std::move(routine), this);
}

void Component::StopCoroutine(RoutineId id) {
    RoutineRunner::Main().Stop(id);
}

void Component::StopAllCoroutines() {
    RoutineRunner::Main().StopAll(this);
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    // The reference is tested when the delay ends, so fn is not called for a component that has
    // gone.
    Ref<Component> self(this);
    Scheduler::Main().Schedule(
        delay,
        [self, fn = std::move(fn)] {
            if (self && fn)
                fn();
        },
        TimeBase::Game, this, name);
}

void Component::CancelInvoke(const std::string& name) {
    Scheduler::Main().Cancel(this, name);
}

bool Component::IsInvoking(const std::string& name) const {
    return Scheduler::Main().IsPending(this, name);
}

}  // namespace engine
