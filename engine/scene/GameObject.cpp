/*
 * Runs the lifecycle hooks as components are attached and objects go active or inactive. Attach
 * wakes a component at once on an active object; otherwise PropagateActive does so when the object
 * is switched on. SetActive starts that walk, which covers the object's components first and then
 * its children.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Main().CreateObject(std::move(name), parent);
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, bool wantsUpdate,
                        bool wantsLateUpdate) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->wantsUpdate_ = wantsUpdate;
    c->wantsLateUpdate_ = wantsLateUpdate;
    components_.push_back(std::move(component));
    if (isAsset_)
        return;
    World& world = World::Main();
    world.Register(c, wantsUpdate, wantsLateUpdate);
    // The component stays unwoken, and awoken_ = false marks it for a later PropagateActive.
    if (world.Constructing() || !activeInHierarchy_)
        return;
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled or destroyed the component or switched the object off, so all three
    // are checked again.
    if (c->enabled_ && !c->destroyed_ && activeInHierarchy_) {
        c->activeAndEnabled_ = true;
        c->OnEnable();
        c->startQueued_ = true;
        world.QueueStart(c);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = transform_->parent();
    PropagateActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::PropagateActive(bool parentActive) {
    if (isAsset_ || destroyed_ || World::Main().Constructing())
        return;
    const bool now = activeSelf_ && parentActive;
    // Ends the walk where nothing changes: a child with activeSelf_ false stays inactive when its
    // parent is switched on, and its subtree is not visited.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    World& world = World::Main();
    // Hooks may add components or reparent; walk by index and re-check state.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_)
            continue;
        if (now) {
            // A hook switched the object off again; that nested call has already dealt with the
            // components.
            if (!activeInHierarchy_)
                break;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->activeAndEnabled_ && activeInHierarchy_) {
                c->activeAndEnabled_ = true;
                c->OnEnable();
                if (!c->started_ && !c->startQueued_) {
                    c->startQueued_ = true;
                    world.QueueStart(c);
                }
            }
        } else {
            if (activeInHierarchy_)
                break;
            if (c->activeAndEnabled_) {
                c->activeAndEnabled_ = false;
                c->OnDisable();
            }
            RoutineRunner::Main().StopAll(c);
        }
    }
    // A copy, because hooks can change the child list; children that moved away meanwhile are
    // skipped below.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* child : kids) {
        if (child->parent() != transform_)
            continue;
        // Passes the current flag, not `now`, since a hook may have changed it.
        child->gameObject()->PropagateActive(activeInHierarchy_);
    }
}

void GameObject::DontDestroyOnLoad() {
    Transform* t = transform_;
    while (t->parent())
        t = t->parent();
    t->gameObject()->dontDestroyOnLoad_ = true;
}

}  // namespace engine
