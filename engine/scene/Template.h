#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

// A template (prefab): a named recipe that builds an object hierarchy. Its
// prototype is an inert copy that can be inspected without instantiating.
class Template {
public:
    using Build = std::function<void(GameObject& root)>;

    Template(std::string path, Build build);

    // Resource path, e.g. "Prefabs/Game/Vo_Coin".
    const std::string& path() const { return path_; }
    // Last path segment, e.g. "Vo_Coin".
    const std::string& name() const { return name_; }

    // The inert prototype (built on first use; never active or updated).
    GameObject* Prototype() const;

    // A new live instance under `parent` (null: scene root), keeping the
    // template's local pose relative to the parent. Awake and OnEnable run
    // once the whole hierarchy exists.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string path_;
    std::string name_;
    Build build_;
    mutable GameObject* prototype_ = nullptr;
};

}  // namespace engine
