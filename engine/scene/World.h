#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

// Owns every scene object and drives the component lifecycle: pending Start
// calls, Update, LateUpdate and deferred destruction.
class World {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    static World& Main();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // An inert prototype: never active or updated; used for templates.
    GameObject* CreateAsset(std::string name);

    // Destroys at the end of the frame (children and components too).
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys now. Precondition: not called from the object's own callbacks.
    void DestroyImmediate(GameObject* object);
    // Removes a component now (OnDisable, OnDestroy, gone). Precondition: not
    // called from that component's own callbacks; a Transform is never removed.
    void DestroyComponentNow(Component* component);

    // While building a template's hierarchy, lifecycle hooks wait until the
    // whole tree exists; EndConstruct then runs Awake/OnEnable in tree order.
    void BeginConstruct();
    void EndConstruct(GameObject* root);
    bool Constructing() const { return constructDepth_ > 0; }

    void RunUpdate();
    void RunLateUpdate();
    // Deferred destruction, then a pending scene load.
    void EndOfFrame();

    // Root objects of the loaded scenes, in creation order.
    std::vector<GameObject*> RootObjects() const;
    // First active object (depth first over the roots) carrying a T.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : RootObjects())
            if (T* t = root->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    // First active root-level or nested object with this name.
    GameObject* Find(std::string_view name) const;

    size_t ObjectCount() const { return objects_.size(); }
    int ActiveSceneHandle() const { return sceneHandle_; }

    // Destroys every object (assets too) and forgets pending work; for tests.
    void Reset();

    // Scene switching, used by SceneManager: destroys every root object not
    // marked to survive, then starts a new scene handle.
    void UnloadSceneObjects();
    void SetPendingLoad(std::function<void()> load) { pendingLoad_ = std::move(load); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void Register(Component* c, bool update, bool late);
    void Unregister(Component* c);
    void QueueStart(Component* c) { startQueue_.push_back(c); }
    void RemoveRoot(Transform* t);
    void AddRoot(Transform* t);
    void DestroyNow(GameObject* object);
    void FreeObject(GameObject* object);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> updatables_;
    std::vector<Component*> lateUpdatables_;
    std::vector<Component*> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::function<void()> pendingLoad_;
    bool listsDirty_ = false;
    int constructDepth_ = 0;
    int sceneHandle_ = 1;
    bool resetting_ = false;
};

}  // namespace engine
