/*
 * Owns the game objects and drives their components through a frame. RunUpdate starts queued
 * components and updates started ones, RunLateUpdate does the late pass, and EndOfFrame carries
 * out postponed destruction and then a pending scene load. Destroy only queues weak references,
 * while DestroyImmediate runs the callbacks over the whole subtree with DestroyNow before
 * FreeObject releases memory. objects_ holds ownership; roots_ and the update lists are plain
 * pointers that must be cleared before their target is freed.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/RoutineRunner.h"
#include "engine/core/Scheduler.h"

namespace engine {

World::~World() {
    Reset();
}

World& World::Main() {
    // Lives for the process; never destroyed, so exit order cannot bite.
    static World* world = new World();
    return *world;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name_ = std::move(name);
    go->sceneHandle_ = sceneHandle_;
    objects_.push_back(std::move(owned));
    go->transform_ = go->AddComponent<Transform>();
    if (parent) {
        // Linked directly rather than through SetParent, so the local pose keeps its defaults
        // instead of being recomputed to hold a world pose.
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    } else {
        roots_.push_back(go->transform_);
    }
    go->RefreshActiveInHierarchy();
    return go;
}

// An asset gets no entry in roots_ and no refresh of its active state, so Find and
// UnloadSceneObjects do not reach it and it outlasts scene loads.
GameObject* World::CreateAsset(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name_ = std::move(name);
    go->isAsset_ = true;
    objects_.push_back(std::move(owned));
    go->transform_ = go->AddComponent<Transform>();
    return go;
}

void World::Register(Component* c, bool update, bool late) {
    if (update)
        updatables_.push_back(c);
    if (late)
        lateUpdatables_.push_back(c);
}

void World::Unregister(Component* c) {
    // Null the entries; lists are compacted after the current pass so that a
    // destruction during Update cannot shift the walk.
    for (auto* list : {&updatables_, &lateUpdatables_, &startQueue_})
        for (auto& entry : *list)
            if (entry == c)
                entry = nullptr;
    listsDirty_ = true;
}

void World::AddRoot(Transform* t) {
    if (std::find(roots_.begin(), roots_.end(), t) == roots_.end())
        roots_.push_back(t);
}

void World::RemoveRoot(Transform* t) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end());
}

void World::BeginConstruct() {
    // A counter, not a flag, since a builder may instantiate other templates: the depth goes 1, 2,
    // 1, 0, and only the last step refreshes.
    ++constructDepth_;
}

void World::EndConstruct(GameObject* root) {
    if (constructDepth_ > 0)
        --constructDepth_;
    if (constructDepth_ == 0 && root)
        root->RefreshActiveInHierarchy();
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_)
        return;
    // An object queued twice is destroyed once, as the first destruction expires the other
    // reference.
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_)
        return;
    componentDestroyQueue_.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->destroyed_)
        return;
    // Two passes, so that callbacks in one part of the subtree still find its other objects in
    // memory.
    DestroyNow(object);
    FreeObject(object);
}

void World::DestroyNow(GameObject* object) {
    if (object->activeInHierarchy_) {
        // Disable first so every OnDisable runs before any OnDestroy.
        object->activeSelf_ = false;
        object->RefreshActiveInHierarchy();
    }
    // Set before the OnDestroy callbacks, so a Destroy call on this object from one of them is
    // ignored.
    object->destroyed_ = true;
    // A copy, because OnDestroy code may change the child list. Children finish before the
    // parent's own components.
    std::vector<Transform*> kids = object->transform_->children_;
    for (Transform* child : kids) {
        GameObject* g = child->gameObject();
        if (!g->destroyed_)
            DestroyNow(g);
    }
    for (auto& c : object->components_) {
        if (c->destroyed_)
            continue;
        c->destroyed_ = true;
        // A component that never awoke gets no OnDestroy. Its life expires after the callback, so
        // references to it still work inside.
        if (c->awoken_)
            c->OnDestroy();
        RoutineRunner::Main().StopAll(c.get());
        Scheduler::Main().Cancel(c.get());
        Unregister(c.get());
        c->ExpireLife();
    }
    object->ExpireLife();
}

// Copies the child list, since each child's Detach erases from it.
void World::FreeObject(GameObject* object) {
    // Children first: they point at their parent's transform.
    std::vector<Transform*> kids = object->transform_->children_;
    for (Transform* child : kids)
        FreeObject(child->gameObject());
    object->transform_->Detach();
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& p) { return p.get() == object; });
    if (it != objects_.end()) {
        // Swap and pop avoids shifting the vector, so the order of objects_ carries no meaning.
        std::swap(*it, objects_.back());
        objects_.pop_back();
    }
}

void World::RunUpdate() {
    // Start runs once, before the first Update; a component enabled during
    // this pass starts next frame.
    std::vector<Component*> starting;
    starting.swap(startQueue_);
    for (Component*& c : starting) {
        if (!c)
            continue;
        if (c->activeAndEnabled_ && !c->started_) {
            c->started_ = true;
            c->startQueued_ = false;
            c->Start();
        } else if (!c->started_ && !c->destroyed_) {
            // Inactive for now, so it waits in the queue for a later frame.
            startQueue_.push_back(c);
        }
    }
    // Indexed with a live size, because Update may register components and so reallocate the
    // vector; newcomers are skipped until started.
    for (size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        if (c && c->activeAndEnabled_ && c->started_)
            c->Update();
    }
    if (listsDirty_) {
        std::erase(updatables_, nullptr);
        std::erase(lateUpdatables_, nullptr);
        std::erase(startQueue_, nullptr);
        listsDirty_ = false;
    }
}

void World::RunLateUpdate() {
    for (size_t i = 0; i < lateUpdatables_.size(); ++i) {
        Component* c = lateUpdatables_[i];
        if (c && c->activeAndEnabled_ && c->started_)
            c->LateUpdate();
    }
}

void World::DestroyComponentNow(Component* c) {
    // The transform is refused, as other code here relies on transform_ for as long as the object
    // exists.
    if (!c || c->destroyed_ || dynamic_cast<Transform*>(c))
        return;
    GameObject* go = c->gameObject();
    if (c->activeAndEnabled_) {
        c->activeAndEnabled_ = false;
        c->OnDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_)
        c->OnDestroy();
    RoutineRunner::Main().StopAll(c);
    Scheduler::Main().Cancel(c);
    Unregister(c);
    c->ExpireLife();
    // Erasing releases c, so nothing may use it after this.
    auto& list = go->components_;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }),
        list.end());
}

void World::EndOfFrame() {
    // Moved out first: component destructions requested by these callbacks wait for the next
    // frame, while object destructions join the batch below.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components)
        DestroyComponentNow(ref.Get());
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objects) {
        GameObject* go = ref.Get();
        if (go && !go->destroyed_)
            DestroyImmediate(go);
    }
    if (listsDirty_) {
        std::erase(updatables_, nullptr);
        std::erase(lateUpdatables_, nullptr);
        std::erase(startQueue_, nullptr);
        listsDirty_ = false;
    }
    if (pendingLoad_) {
        // The slot is emptied before the call, so that a load requested while the new scene builds
        // is kept for the next frame's end.
        auto load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
    }
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_)
        if (!t->gameObject()->destroyed_)
            out.push_back(t->gameObject());
    return out;
}

GameObject* World::Find(std::string_view name) const {
    // Depth first in sibling order: pushing in reverse makes the first root or child pop first. An
    // inactive object hides its whole subtree.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* g = t->gameObject();
        if (!g->activeInHierarchy_ || g->destroyed_)
            continue;
        if (g->name_ == name)
            return g;
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

void World::UnloadSceneObjects() {
    // Iterates over a snapshot, since destruction edits roots_. The survive flag is read only on
    // roots.
    for (GameObject* root : RootObjects())
        if (!root->dontDestroyOnLoad_)
            DestroyImmediate(root);
    ++sceneHandle_;
}

void World::Reset() {
    resetting_ = true;
    for (GameObject* root : RootObjects())
        DestroyImmediate(root);
    // Reaches what is not under a root, such as assets. Only DestroyNow is used, as freeing would
    // change the vector being walked; clear() frees them all.
    for (auto& o : objects_) {
        if (!o->destroyed_)
            DestroyNow(o.get());
    }
    objects_.clear();
    roots_.clear();
    updatables_.clear();
    lateUpdatables_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingLoad_ = nullptr;
    listsDirty_ = false;
    constructDepth_ = 0;
    resetting_ = false;
}

}  // namespace engine
