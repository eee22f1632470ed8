#pragma once

#include <string>

#include "engine/core/ClassName.h"
#include "engine/device/Reachability.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"
#include "framework/UIInputRouter.h"
#include "framework/UIObjectMask.h"
#include "framework/ViewMgr.h"
#include "game/board/BoardFixture.h"
#include "game/board/BoardLayout.h"
#include "screens/PageScreens.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"

// A live board with the game's interface: the UI root and overlay in the
// scene, pointer presses routed to both the interface and the board.
class ScreenFixture : public BoardFixture {
protected:
    void InstallScreens() override { PageScreens::Install(); }
    void SetUp() override {
        BoardFixture::SetUp();
        arcade::ViewMgr::Reset();
        arcade::UIObjectMask::GraphicRaycasters.clear();
        arcade::UIInputRouter::Reset();
        engine::ui::EventSystem::Main().Reset();
        engine::ui::Canvas::SetScreenSize({1080.f, 1920.f});
        engine::ui::UIDrawList::Main().Clear();
        engine::Reachability::SetOverride(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        arcade::UIInputRouter::Install(*loop);
    }
    void TearDown() override {
        engine::Reachability::SetOverride(std::nullopt);
        arcade::ViewMgr::Reset();
        arcade::UIObjectMask::GraphicRaycasters.clear();
        engine::ui::EventSystem::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
        BoardFixture::TearDown();
    }
    // The game scene's interface and game manager; the preload page is up.
    void Boot() {
        ViewTemplates::CreateSceneUI();
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
    }
    // Boots and waits for the preload page to start the game.
    void BootAndStart() {
        Boot();
        Seconds(1.7);
        spawner = TraySpawner::Instance.Get();
    }
    // A press and release at a screen point, a frame each.
    void Press(glm::vec2 p) {
        engine::Input::PointerDown(p);
        Frames(1);
        engine::Input::PointerUp(p);
        Frames(1);
    }
    static glm::vec2 PointOf(const engine::ui::Button* b) {
        return b->rectTransform()->ScreenRect().center();
    }
    void PressButton(const engine::Ref<engine::ui::Button>& b) {
        ASSERT_TRUE(b) << "button missing";
        Press(PointOf(b.Get()));
    }
    // The screen point of the drop zone's middle.
    static glm::vec2 TrayPoint() {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(
            {BoardLayout::kCentreX, BoardLayout::kFloorTopY, -8.f}, engine::Input::screenSize());
        return {s.x, s.y};
    }
    HudPanel* Hud() { return HudPanel::Instance.Get(); }
    static bool Active(const engine::Ref<engine::GameObject>& go) {
        return go && go->activeInHierarchy();
    }
};
