#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The progress of an asynchronous scene load.
class AsyncLoad {
public:
    bool isDone() const { return state_ && *state_; }

private:
    friend class SceneManager;
    std::shared_ptr<bool> state_;
};

// Scenes by build index. A scene is a function that creates its objects.
// Loading destroys every root object not marked to survive, then builds.
class SceneManager {
public:
    using Build = std::function<void()>;

    static void Register(int buildIndex, std::string name, Build build);
    // Loads at the end of the current frame; returns false for an unknown index.
    static bool LoadScene(int buildIndex);
    // Loads at the end of the next frame, as asynchronous loads complete
    // later than the call; null state for an unknown index.
    static AsyncLoad LoadSceneAsync(int buildIndex);
    // Builds the scene immediately (start-up and tests).
    static bool LoadSceneNow(int buildIndex);

    static int ActiveSceneIndex();
    static const std::string& ActiveSceneName();
    static void Clear();
};

}  // namespace engine
