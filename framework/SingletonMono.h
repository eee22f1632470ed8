#pragma once

#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace arcade {

// A component singleton on its own scene object, named with T's simple class
// name and surviving scene loads. Created on first access (or again after the
// held one was destroyed); an existing T in the scene is never adopted.
template <typename T>
class SingletonMono : public engine::Component {
public:
    static T* Instance() {
        if (T* held = _instance.Get())
            return held;
        engine::GameObject* go = engine::GameObject::Create(engine::SimpleClassNameOf<T>());
        go->DontDestroyOnLoad();
        T* created = go->AddComponent<T>();
        _instance = engine::Ref<T>(created);
        return created;
    }
    // The held instance, or null; never creates one.
    static T* Existing() { return _instance.Get(); }

private:
    static inline engine::Ref<T> _instance;
};

}  // namespace arcade
