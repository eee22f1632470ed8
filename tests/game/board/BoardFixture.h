#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Input.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "framework/GameAudioClips.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/BoardStats.h"
#include "game/board/EscapeZone.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameScenes.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

// A live board: templates registered, the game manager started with its save
// record, the cabinet and spawner created, physics in the loop.
class BoardFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        dt = 1.f / 60.f;
        loop = std::make_unique<engine::MainLoop>(std::make_unique<engine::ManualFrameClock>(dt));
        engine::InstallScenePhases(*loop);
        engine::InstallPhysicsPhases(*loop);
        engine::PhysicsScene::Main().Reset();
        engine::Input::Reset();
        audio = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(audio);
        arcade::GameAudioClips::RegisterStandIns();
        // A board alone runs with no screens; a fixture with pages installs them.
        InstallScreens();
        GameTemplates::RegisterAll();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->transform()->SetPosition(GameScenes::kCameraPosition);
        cam->transform()->SetEulerAngles(GameScenes::kCameraEuler);
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = GameScenes::kCameraFov;
        camera->minWidthAspect = GameScenes::kCameraMinWidthAspect;
    }
    void TearDown() override {
        engine::World::Main().Reset();
        engine::PhysicsScene::Main().Reset();
        engine::Audio::Reset();
        GameStateFixture::TearDown();
    }
    virtual void InstallScreens() { GameScreens::Install(nullptr); }
    // Starts the game manager (the preload page's completion starts the game).
    void StartGame() {
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
        mgr->StartGame();
        Frames(1);
        spawner = TraySpawner::Instance.Get();
    }
    // A press on the screen point above a tray position.
    void TapWorld(glm::vec3 world) {
        glm::vec3 s =
            engine::Camera::Main()->WorldToScreenPoint(world, engine::Input::screenSize());
        engine::Input::PointerDown({s.x, s.y});
        Frames(1);
        engine::Input::PointerUp({s.x, s.y});
        Frames(1);
    }
    // The i-th active piece on the tray, in child order.
    engine::Transform* ActivePiece(int i) const {
        for (auto* c : spawner->transform()->children())
            if (c->gameObject()->activeInHierarchy() && i-- == 0)
                return c;
        return nullptr;
    }
    void ClearBoard() {
        for (auto* c : std::vector<engine::Transform*>(spawner->transform()->children()))
            if (auto* coin = c->gameObject()->GetComponent<TrayPiece>();
                coin && c->gameObject()->activeInHierarchy())
                coin->EnqueueSelf();
    }
    int Pieces() const {
        int n = 0;
        for (auto* c : spawner->transform()->children())
            n += c->gameObject()->activeInHierarchy();
        return n;
    }

    GameSession* mgr = nullptr;
    TraySpawner* spawner = nullptr;
    std::shared_ptr<engine::HeadlessAudioBackend> audio;
};
