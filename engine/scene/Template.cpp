/*
 * Runs one build function either on an inert asset, kept for later calls, or on a fresh scene
 * object for each instance.
 */
#include "engine/scene/Template.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Template::Template(std::string path, Build build)
    : path_(std::move(path)), build_(std::move(build)) {
    // Without a slash the whole path is the name.
    const size_t slash = path_.rfind('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

GameObject* Template::Prototype() const {
    if (!prototype_ || prototype_->IsDestroyed()) {
        prototype_ = World::Main().CreateAsset(name_);
        if (build_)
            build_(*prototype_);
    }
    return prototype_;
}

GameObject* Template::Instantiate(Transform* parent) const {
    World& world = World::Main();
    // Opened before CreateObject, which already refreshes the active state, so that activation
    // waits for EndConstruct.
    world.BeginConstruct();
    GameObject* go = world.CreateObject(name_ + "(Clone)", parent);
    if (build_)
        build_(*go);
    world.EndConstruct(go);
    return go;
}

}  // namespace engine
