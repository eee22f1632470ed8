/*
 * Attaches components by type, finds them again, and holds the active flags that govern their
 * hooks. AddComponent works out at compile time which per-frame methods a type has and leaves the
 * rest to Attach. The searches skip components marked destroyed and move between objects through
 * their Transforms. activeSelf_ is the object's own switch, while PropagateActive combines it with
 * the parent's state into activeInHierarchy_.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

// A scene object: a name, tag, layer, active flag, a Transform and components.
// Created and owned by the World; reached through Ref<GameObject> when kept.
class GameObject final : public Object {
public:
    // Creates an active object under `parent` (null: the scene root) in the
    // active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives scene loads (applies to the root of this object's hierarchy).
    void DontDestroyOnLoad();
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    int sceneHandle() const { return sceneHandle_; }

    // A template's prototype: never active, never updated, only inspected.
    bool isAsset() const { return isAsset_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // A method T merely inherits from Component keeps the type void (Component::*)(), while
        // one declared in T or a class between has that class in its type. Camera declares neither
        // Update nor LateUpdate, so both flags are false for it. T::Update must be accessible and
        // not overloaded for this to compile.
        constexpr bool hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        constexpr bool hasLate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        // Awake and OnEnable may run in here, before the caller gets the pointer. Values those
        // hooks need must go through the constructor arguments.
        Attach(std::move(owned), hasUpdate, hasLate);
        return raw;
    }

    // The first component of type T (or derived from it), or null.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_) {
            // A destroyed component can still be in the list, so it is passed over.
            if (c->destroyed_)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>())
                return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        // One vector is handed down the recursion, so parents come before their children in the
        // result.
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        // Starts at this object and climbs to the root, whether or not the objects are active.
        for (const GameObject* g = this; g;
             g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>())
                return t;
        return nullptr;
    }

    // Unfiltered, so it can include components marked destroyed. Adding a component while
    // iterating over it can invalidate the iterators.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    // Private, so that outside code goes through Create and the World.
    GameObject() = default;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // The whole branch can be dropped, because nothing below an inactive object is active in
        // the hierarchy.
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component, bool wantsUpdate, bool wantsLateUpdate);
    void RefreshActiveInHierarchy();
    void PropagateActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true, so the first PropagateActive sees a change
    // and runs the hooks.
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool isAsset_ = false;
    bool constructing_ = false;
    bool destroyed_ = false;
    int sceneHandle_ = 0;
    Transform* transform_ = nullptr;
    // Each component has its own allocation, so pointers to it stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
