#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/device/SafeArea.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"

namespace uitest {

using engine::ui::Canvas;
using engine::ui::EventSystem;
using engine::ui::GraphicRaycaster;
using engine::ui::Image;
using engine::ui::UIRect;

// An empty scene, a 1080 x 1920 screen, no press in progress.
class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::World::Main().Reset();
        EventSystem::Main().Reset();
        Canvas::SetScreenSize({1080.f, 1920.f});
        engine::SafeArea::Reset();
        engine::ui::UIDrawList::Main().Clear();
    }
    void TearDown() override {
        engine::SafeArea::Reset();
        EventSystem::Main().Reset();
        engine::World::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
    }

    // A canvas with a ray-caster, filling the screen.
    Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        Canvas* c = go->AddComponent<Canvas>();
        c->SetSortOrder(sortOrder);
        // Without a ray-caster the canvas would be drawn but its elements would never be hit.
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // An element with an Image, centre-anchored at `pos` with `size`.
    Image* MakeImage(const std::string& name, UIRect* parent, glm::vec2 pos,
                     glm::vec2 size = {200.f, 200.f}) {
        UIRect* r = UIRect::Create(name, parent);
        // The offset is in canvas units with y up, while screen points have y down: {0, 300}
        // directly under the canvas is centred at screen (540, 660).
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return r->gameObject()->AddComponent<Image>();
    }
    // Screen point of an element's centre.
    static glm::vec2 CentreOf(const engine::ui::Graphic* g) {
        return g->rectTransform()->ScreenRect().center();
    }
    static void Tap(glm::vec2 p) {
        // No move or frame advance comes between the two calls, so a tap cannot turn into a drag.
        EventSystem::Main().PointerDown(p);
        EventSystem::Main().PointerUp(p);
    }
};

}  // namespace uitest
