#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ClassName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace arcade {

// A float callback kept under a key; identity is the pointer, so the holder
// can remove exactly the one it added.
using DelBase = std::shared_ptr<std::function<void(float)>>;

// Shared base of the object that runs a game: the instance accessor, the start
// sequence, rewarded-video requests, chip flights and keyed callbacks.
class GameMgrBase : public engine::Component {
public:
    // Shows the loading page, asks for a rewarded video, and answers `del`
    // with true on reward or false on failure or skip (with a tip).
    virtual void LookVideo(const std::string& scenes, const std::string& position,
                           std::function<void(bool)> del);
    // As LookVideo, but only a reward calls back (`succeed`).
    virtual void LookSucceedVideo(const std::string& scenes, const std::string& position,
                                  std::function<void()> succeed);
    // One pooled chip `chipName` under `parent`, at world `origin`, half size,
    // flying to `pos` over `time`; `done` (may be empty) runs on landing.
    virtual void PlayChipPs(const std::string& chipName, const glm::vec3& origin,
                            const glm::vec3& pos, engine::Transform* parent,
                            std::function<void()> done, float time);
    // Fifteen full-size flights of one second, without a callback.
    virtual void PlayChipPs(const std::string& chipName, const glm::vec3& origin,
                            const glm::vec3& pos, engine::Transform* parent);

    void AddDelBese(const std::string& key, const DelBase& del);
    void RemoveDelBese(const std::string& key, const DelBase& del);
    void SetDelBase(const std::string& key, float value);

    void Start() override;

    // Set once the static data and the pools have been loaded in this process.
    static inline bool IsFirst = false;

    virtual void LoadGame() = 0;
    virtual void StartGame() = 0;

protected:
    virtual void LoadInfo();
    virtual void AgainGame() = 0;
    virtual void NextGame() = 0;
    virtual void LastGame() = 0;
    virtual void BackMenu() = 0;
    // Counts a watched video for the daily quest.
    virtual void OnRewardedVideoWatched() {}

    std::map<std::string, std::vector<DelBase>> DelBaseDic2;
};

template <typename T>
class GameMgr : public GameMgrBase {
public:
    // The one instance: a T found in the scene, else a new object named after T.
    static T* Instance() {
        if (T* held = instance.Get())
            return held;
        T* found = engine::World::Main().FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create(engine::ClassNameOf<T>());
            found = go->template AddComponent<T>();
        }
        instance = engine::Ref<T>(found);
        return found;
    }

    // The instance if one exists, without creating it.
    static T* Existing() {
        if (T* held = instance.Get())
            return held;
        T* found = engine::World::Main().FindObjectOfType<T>(true);
        if (found)
            instance = engine::Ref<T>(found);
        return found;
    }

protected:
    static inline engine::Ref<T> instance;
};

}  // namespace arcade
