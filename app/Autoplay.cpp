#include "app/Autoplay.h"

#include "engine/core/ClassName.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "framework/UIInputRouter.h"
#include "framework/ViewMgr.h"
#include "game/board/BoardLayout.h"
#include "screens/hud/Vo_MainUIPanel.h"
#include "screens/popups/Vo_AdShowPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"

namespace {

// The button's centre on screen, when it is on screen.
bool ButtonPoint(const engine::ui::Button* button, glm::vec2& point) {
    if (!button || !button->gameObject()->activeInHierarchy())
        return false;
    const engine::ui::UIRect* rect = button->rectTransform();
    if (!rect)
        return false;
    point = rect->ScreenRect().center();
    return true;
}

}  // namespace

bool Autoplay::PressGuideButton() {
    glm::vec2 point;
    bool found = false;
    if (Vo_MainUIPanel* hud = Vo_MainUIPanel::Instance.Get()) {
        engine::GameObject* tip = hud->FirstEnterTip.Get();
        if (tip && tip->activeInHierarchy())
            found = ButtonPoint(hud->btn_goButton.Get(), point);
    }
    if (!found) {
        // An ad on screen is closed once its close control appears.
        auto* ad = dynamic_cast<Vo_AdShowPanel*>(
            Zorl::ViewMgr::Find(engine::ClassNameOf<Vo_AdShowPanel>()));
        if (ad && ad->IsPresenting()) {
            if (!ButtonPoint(ad->btn_Close.Get(), point))
                return true;  // still counting down: wait, do not tap the tray
            found = true;
        }
    }
    if (!found) {
        auto* page = dynamic_cast<Vo_ReceiveCoinPanel*>(
            Zorl::ViewMgr::Find(engine::ClassNameOf<Vo_ReceiveCoinPanel>()));
        if (page && !page->Collected())
            found = ButtonPoint(page->btn_Double.Get(), point);
    }
    if (!found)
        return false;
    engine::Input::PointerDown(point);
    Zorl::UIInputRouter::Route();
    pressed_ = true;
    ++guidePresses_;
    return true;
}

void Autoplay::Step(bool mayPress) {
    if (pressed_) {
        engine::Input::PointerUp(engine::Input::mousePosition());
        Zorl::UIInputRouter::Route();
        pressed_ = false;
    }
    if (!mayPress)
        return;
    untilNext_ -= engine::Time::DeltaTime();
    if (untilNext_ > 0.f)
        return;
    untilNext_ = interval_;
    if (PressGuideButton())
        return;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam)
        return;
    // Spread across the tray in a fixed pattern, slightly varied per pass, so
    // the pile builds evenly as a player's would.
    static constexpr float kLanes[] = {-2.6f, 0.4f, -1.2f, 2.2f, -0.4f, 1.3f, -2.0f, 2.8f, 0.f};
    const float x = BoardLayout::kCentreX + kLanes[taps_ % 9] * 0.95f;
    const float z = -9.f + static_cast<float>((taps_ / 9) % 3) * 1.5f;
    const glm::vec3 s =
        cam->WorldToScreenPoint({x, BoardLayout::kFloorTopY, z}, engine::Input::screenSize());
    engine::Input::PointerDown({s.x, s.y});
    Zorl::UIInputRouter::Route();
    pressed_ = true;
    ++taps_;
}
