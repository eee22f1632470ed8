/*
 * Keeps scene builders in a map by build index and switches scenes by clearing the main world and
 * running the chosen builder. LoadSceneNow does the switch; the other two load calls check the
 * index at once and give the main world a callback that reaches LoadSceneNow at a frame's end. An
 * unknown index is logged and changes nothing.
 */
#include "engine/scene/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct SceneInfo {
    std::string name;
    SceneManager::Build build;
};

struct SceneState {
    std::map<int, SceneInfo> scenes;
    int active = -1;
    std::string activeName;
};

SceneState& State() {
    static auto* state = new SceneState();
    return *state;
}

}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Build build) {
    State().scenes[buildIndex] = {std::move(name), std::move(build)};
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    auto& s = State();
    auto it = s.scenes.find(buildIndex);
    if (it == s.scenes.end()) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    World::Main().UnloadSceneObjects();
    // The active index and name are set before the builder runs, so code in it already sees the
    // new scene; a null builder leaves just the surviving objects.
    s.active = buildIndex;
    s.activeName = it->second.name;
    if (it->second.build)
        it->second.build();
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!State().scenes.count(buildIndex)) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    World::Main().SetPendingLoad([buildIndex] { LoadSceneNow(buildIndex); });
    return true;
}

AsyncLoad SceneManager::LoadSceneAsync(int buildIndex) {
    AsyncLoad op;
    if (!State().scenes.count(buildIndex)) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return op;
    }
    op.state_ = std::make_shared<bool>(false);
    // The callbacks hold their own share of this flag, so it outlives a discarded AsyncLoad; it
    // turns true only after the builder has returned.
    auto done = op.state_;
    // One frame of "loading" before the switch, at that frame's end.
    Scheduler::Main().Schedule(
        0.f,
        [buildIndex, done] {
            World::Main().SetPendingLoad([buildIndex, done] { *done = LoadSceneNow(buildIndex); });
        },
        TimeBase::Real);
    return op;
}

int SceneManager::ActiveSceneIndex() {
    return State().active;
}
const std::string& SceneManager::ActiveSceneName() {
    return State().activeName;
}

// Forgets the scenes but leaves the world's objects alone.
void SceneManager::Clear() {
    State().scenes.clear();
    State().active = -1;
    State().activeName.clear();
}

}  // namespace engine
