#include "game/state/InitScenes.h"

#include "engine/scene/SceneManager.h"
#include "framework/WaitToDoSomething.h"

void InitScenes::Start() {
    arcade::WaitToDoSomething::Instance()->WaitForTimeToDo(
        1.f, [] { engine::SceneManager::LoadSceneAsync(1); });
}
