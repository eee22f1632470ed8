#pragma once

#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace arcade {

// A component singleton that adopts a T already in the loaded scene, else
// creates an object named with T's namespace-qualified class name. It does
// not survive scene loads.
template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (T* held = instance.Get())
            return held;
        T* found = engine::World::Main().FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create(engine::ClassNameOf<T>());
            found = go->AddComponent<T>();
        }
        instance = engine::Ref<T>(found);
        return found;
    }

    // Destroys the held component and forgets it.
    static void RemoveInstance() {
        if (T* held = instance.Get())
            engine::World::Main().Destroy(held);
        instance.Reset();
    }

    // True while a live instance is held.
    static bool exists() { return static_cast<bool>(instance); }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace arcade
