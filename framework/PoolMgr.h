#pragma once

#include <deque>
#include <map>
#include <string>
#include <type_traits>

#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "framework/PoolBase.h"

namespace arcade {

// The registry of pooled objects: pool name -> template (or the single live
// instance of a single-instance pool), plus a first-in-first-out queue of
// returned, inactive instances per name. Lives for the process.
class PoolMgr {
public:
    // Registers every template of "Prefabs/Game", then "Prefabs/View", that
    // carries a PoolBase, under its component's class name; the first
    // registration of a name wins.
    static void ReadPoolPre();

    // Registers or replaces the entry for `name`.
    static void SetPoolPre(const std::string& name, PoolBase* target);
    template <typename T>
    static void SetPoolPre(T* target) {
        SetPoolPre(engine::ClassNameOf<T>(), target);
    }

    // An instance of pool `name` under `parent`; null (with the error line
    // "AllPool No (" + name + ") Key!!!!") when the name is not registered.
    static PoolBase* GetPoolPre(const std::string& name, engine::Transform* parent, bool isInit);

    // As above with the name taken from T. An unregistered T gets a new empty
    // object carrying a T, registered as a single instance. Null when the
    // entry is not a T.
    template <typename T>
    static T* GetPoolPre(engine::Transform* parent = nullptr, bool isInit = true) {
        const std::string& name = engine::ClassNameOf<T>();
        if (!IsRegistered(name)) {
            engine::GameObject* go = engine::GameObject::Create(name);
            T* t = go->AddComponent<T>();
            SetPoolPre(name, t);
            t->InitPool(true, name);
            return t;
        }
        return dynamic_cast<T*>(GetPoolPreTyped(name, parent, isInit));
    }

    // Deactivates `target` and queues it under `name` (once).
    static void EnqueuePoolPre(const std::string& name, PoolBase* target);
    template <typename T>
    static void EnqueuePoolPre(T* target) {
        EnqueuePoolPre(engine::ClassNameOf<T>(), target);
    }

    // IsCreate of the entry; false for an unregistered name.
    static bool GetIsCreate(const std::string& name);

    // Destroys every queued instance of the pool and empties its queue.
    static void ClearPool(const std::string& name);
    template <typename T>
    static void ClearPool() {
        ClearPool(engine::ClassNameOf<T>());
    }

    // Pools made from a plain template object at run time. Null (with the
    // error "poolName:" + name) when `name` is already registered.
    static PoolBase* GetPoolPre(const std::string& name, const engine::Template& templateObject,
                                bool IsSole, engine::Transform* parent);

    // Writes the queues to the log.
    static void DebugPoolDic(const std::string& label);

    static bool IsRegistered(const std::string& name);
    // Instances waiting in the queue of `name`.
    static size_t QueuedCount(const std::string& name);
    // Forgets every entry and queue (the process-lifetime registry); for tests.
    static void Reset();

private:
    struct Entry {
        engine::Ref<PoolBase> base;
        const engine::Template* source = nullptr;
    };
    static PoolBase* GetPoolPreTyped(const std::string& name, engine::Transform* parent,
                                     bool isInit);
    static PoolBase* Instantiate(const std::string& name, engine::Transform* parent);
    static PoolBase* Dequeue(std::deque<engine::Ref<PoolBase>>& queue);
    static std::map<std::string, Entry>& AllPool();
    static std::map<std::string, std::deque<engine::Ref<PoolBase>>>& AllPoolDic();
};

}  // namespace arcade
