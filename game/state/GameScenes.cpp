#include "game/state/GameScenes.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/state/InitScenes.h"
#include "game/state/Vo_GameMgr.h"
#include "screens/ViewTemplates.h"
#include "screens/menu/Vo_Looper.h"
#include "services/analytics/VrennAdjust.h"
#include "services/analytics/VrennCheckUpdate.h"
#include "services/analytics/VrennFirebase.h"
#include "services/analytics/VrennGameAnalytics.h"
#include "services/core/VrennSdk.h"

void GameScenes::RegisterAll() {
    engine::SceneManager::Register(kBoot, "Init", [] {
        engine::GameObject::Create("InitScenes")->AddComponent<InitScenes>();
    });
    engine::SceneManager::Register(kGame, "Game", [] {
        // The services components start alongside the game.
        engine::GameObject* services = engine::GameObject::Create("VrennSdk");
        services->AddComponent<VrennSdk>();
        services->AddComponent<VrennAdjust>();
        services->AddComponent<VrennFirebase>();
        services->AddComponent<VrennGameAnalytics>();
        services->AddComponent<VrennCheckUpdate>();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->transform()->SetPosition(kCameraPosition);
        cam->transform()->SetEulerAngles(kCameraEuler);
        cam->AddComponent<engine::Camera>()->fieldOfView = kCameraFov;
        ViewTemplates::CreateSceneUI();
        Vo_Looper::CreateInScene();
        engine::GameObject::Create("GameMgr")->AddComponent<Vo_GameMgr>();
    });
}
