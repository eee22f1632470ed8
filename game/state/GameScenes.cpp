#include "game/state/GameScenes.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/state/InitScenes.h"
#include "game/state/Vo_GameMgr.h"

void GameScenes::RegisterAll() {
    engine::SceneManager::Register(kBoot, "Init", [] {
        engine::GameObject::Create("InitScenes")->AddComponent<InitScenes>();
    });
    engine::SceneManager::Register(kGame, "Game", [] {
        // TODO(VrennSdk): the services components start alongside the game.
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->transform()->SetPosition(kCameraPosition);
        cam->transform()->SetEulerAngles(kCameraEuler);
        cam->AddComponent<engine::Camera>()->fieldOfView = kCameraFov;
        engine::GameObject::Create("GameMgr")->AddComponent<Vo_GameMgr>();
    });
}
