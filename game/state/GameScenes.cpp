#include "game/state/GameScenes.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"
#include "game/state/InitScenes.h"
#include "services/analytics/AttributionSetup.h"
#include "services/analytics/EventAnalyticsSetup.h"
#include "services/analytics/ProgressionAnalyticsSetup.h"
#include "services/analytics/StoreUpdateCheck.h"
#include "services/core/ServicesBoot.h"

void GameScenes::RegisterAll() {
    engine::SceneManager::Register(kBoot, "Init", [] {
        engine::GameObject::Create("InitScenes")->AddComponent<InitScenes>();
        // The loading page's look from the first frame, not a black screen
        // for the second the boot scene waits.
        GameScreens::Get().BootSplash();
    });
    engine::SceneManager::Register(kGame, "Game", [] {
        // The services components start with the first game scene and survive
        // its reloads (a language choice), so they, their downloads and their
        // once-a-run reports never start twice.
        static engine::Ref<engine::GameObject> services;
        if (services) {
            // The replaced scene's pages and pooled objects are gone; the
            // registries must not hand out their empty places.
            arcade::ViewMgr::Reset();
            arcade::PoolMgr::Reset();
            arcade::PoolMgr::ReadPoolPre();
        } else {
            engine::GameObject* created = engine::GameObject::Create("VrennSdk");
            created->AddComponent<ServicesBoot>();
            created->AddComponent<AttributionSetup>();
            created->AddComponent<EventAnalyticsSetup>();
            created->AddComponent<ProgressionAnalyticsSetup>();
            created->AddComponent<StoreUpdateCheck>();
            services = engine::Ref<engine::GameObject>(created);
        }
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->transform()->SetPosition(kCameraPosition);
        cam->transform()->SetEulerAngles(kCameraEuler);
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = kCameraFov;
        camera->minWidthAspect = kCameraMinWidthAspect;
        GameScreens::Get().CreateSceneUI();
        engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
    });
}
