#include "framework/PoolMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"
#include "framework/PoolStrBase.h"

namespace arcade {

std::map<std::string, PoolMgr::Entry>& PoolMgr::AllPool() {
    static auto* pool = new std::map<std::string, Entry>();
    return *pool;
}

std::map<std::string, std::deque<engine::Ref<PoolBase>>>& PoolMgr::AllPoolDic() {
    static auto* dic = new std::map<std::string, std::deque<engine::Ref<PoolBase>>>();
    return *dic;
}

void PoolMgr::ReadPoolPre() {
    for (const char* folder : {"Prefabs/Game", "Prefabs/View"}) {
        for (const engine::Template* t : engine::Resources::LoadAll(folder)) {
            PoolBase* base = t->Prototype()->GetComponent<PoolBase>();
            if (!base)
                continue;
            const std::string& name = engine::ClassName(typeid(*base));
            if (IsRegistered(name))
                continue;
            AllPool()[name] = Entry{engine::Ref<PoolBase>(base), t};
        }
    }
}

bool PoolMgr::IsRegistered(const std::string& name) {
    auto it = AllPool().find(name);
    return it != AllPool().end() && it->second.base;
}

void PoolMgr::SetPoolPre(const std::string& name, PoolBase* target) {
    Entry& e = AllPool()[name];
    e.base = engine::Ref<PoolBase>(target);
}

PoolBase* PoolMgr::Instantiate(const std::string& name, engine::Transform* parent) {
    Entry& e = AllPool()[name];
    if (e.source)
        return e.source->Instantiate(parent)->GetComponent<PoolBase>();
    // An entry registered from a live object has no template to copy from.
    engine::Log::Error("AllPool (" + name + ") has no template to instantiate");
    return nullptr;
}

PoolBase* PoolMgr::GetPoolPre(const std::string& name, engine::Transform* parent, bool isInit) {
    return GetPoolPreTyped(name, parent, isInit);
}

PoolBase* PoolMgr::GetPoolPreTyped(const std::string& name, engine::Transform* parent,
                                   bool isInit) {
    if (!IsRegistered(name)) {
        engine::Log::Error("AllPool No (" + name + ") Key!!!!");
        return nullptr;
    }
    Entry& entry = AllPool()[name];
    PoolBase* registered = entry.base.Get();
    if (registered->IsSole) {
        if (!registered->GetIsCreate()) {
            PoolBase* created = Instantiate(name, parent);
            if (!created)
                return registered;
            AllPool()[name].base = engine::Ref<PoolBase>(created);
            created->InitPool(true, name);
        }
        return AllPool()[name].base.Get();
    }
    PoolBase* item = Dequeue(AllPoolDic()[name]);
    if (!item) {
        item = Instantiate(name, parent);
        if (!item)
            return nullptr;
        item->SetPoolStr(name);
        item->PoolAwake();
    } else {
        item->transform()->SetParent(parent, true);
    }
    if (isInit)
        item->Initialize();
    item->gameObject()->SetActive(true);
    return item;
}

PoolBase* PoolMgr::Dequeue(std::deque<engine::Ref<PoolBase>>& queue) {
    // Entries whose object was destroyed behind the pool's back are dropped.
    while (!queue.empty()) {
        PoolBase* item = queue.front().Get();
        queue.pop_front();
        if (item) {
            item->queuedIn_ = nullptr;
            return item;
        }
    }
    return nullptr;
}

void PoolMgr::EnqueuePoolPre(const std::string& name, PoolBase* target) {
    if (!target)
        return;
    auto& queue = AllPoolDic()[name];
    target->Des();
    if (target->queuedIn_ == &queue)
        return;
    target->queuedIn_ = &queue;
    queue.emplace_back(target);
}

bool PoolMgr::GetIsCreate(const std::string& name) {
    auto it = AllPool().find(name);
    return it != AllPool().end() && it->second.base && it->second.base->GetIsCreate();
}

void PoolMgr::ClearPool(const std::string& name) {
    auto it = AllPoolDic().find(name);
    if (it == AllPoolDic().end())
        return;
    for (auto& ref : it->second) {
        if (PoolBase* p = ref.Get()) {
            p->queuedIn_ = nullptr;
            engine::World::Main().Destroy(p->gameObject());
        }
    }
    it->second.clear();
}

PoolBase* PoolMgr::GetPoolPre(const std::string& name, const engine::Template& templateObject,
                              bool IsSole, engine::Transform* parent) {
    if (IsRegistered(name)) {
        engine::Log::Error("poolName:" + name);
        return nullptr;
    }
    if (IsSole) {
        engine::GameObject* go = templateObject.Instantiate(parent);
        auto* base = go->AddComponent<PoolStrBase>();
        base->InitPool(true, name);
        SetPoolPre(name, base);
        return base;
    }
    PoolBase* item = Dequeue(AllPoolDic()[name]);
    if (item) {
        item->transform()->SetParent(parent, true);
    } else {
        engine::GameObject* go = templateObject.Instantiate(parent);
        auto* base = go->AddComponent<PoolStrBase>();
        base->IsSole = false;
        base->SetPoolStr(name);
        item = base;
    }
    item->gameObject()->SetActive(true);
    return item;
}

void PoolMgr::DebugPoolDic(const std::string& label) {
    engine::Log::Info("------------" + label + " Start ------------");
    for (auto& [name, queue] : AllPoolDic()) {
        if (queue.empty())
            continue;
        engine::Log::Info("---" + name + "  Start");
        int i = 0;
        for (auto& ref : queue) {
            PoolBase* p = ref.Get();
            engine::Log::Info(std::to_string(i++) + ":" + (p ? p->gameObject()->name() : "null"));
        }
        engine::Log::Info("---" + name + "  End");
    }
    engine::Log::Info("------------" + label + " End ------------");
}

size_t PoolMgr::QueuedCount(const std::string& name) {
    auto it = AllPoolDic().find(name);
    return it == AllPoolDic().end() ? 0 : it->second.size();
}

void PoolMgr::Reset() {
    for (auto& [name, queue] : AllPoolDic())
        for (auto& ref : queue)
            if (PoolBase* p = ref.Get())
                p->queuedIn_ = nullptr;
    AllPool().clear();
    AllPoolDic().clear();
}

}  // namespace arcade
