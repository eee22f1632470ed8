#include "app/Autoplay.h"

#include "app/AutoplayFlipCards.h"
#include "app/UiLocator.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewMgr.h"
#include "framework/ViewPage.h"
#include "game/board/BoardLayout.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"
#include "screens/minigames/FlipCardPanel.h"

namespace {

// The element when a press at its centre reaches it, else null.
const engine::ui::UIRect* Reachable(const char* name, const engine::ui::UIRect* within) {
    auto found = UiLocator::FindPressable(name, within);
    if (!found || !UiLocator::PressPoint(found.value()))
        return nullptr;
    return found.value();
}

}  // namespace

arcade::ViewPage* Autoplay::TopPage() {
    for (int layer : {ViewTemplates::kLayerTop, ViewTemplates::kLayerPopup}) {
        engine::Transform* container = arcade::ViewMgr::Container(layer);
        if (!container || !container->gameObject()->activeInHierarchy())
            continue;
        const auto& pages = container->children();
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
            engine::GameObject* go = (*it)->gameObject();
            auto* page = go->GetComponent<arcade::ViewPage>();
            const engine::ui::UIRect* rect = go->GetComponent<engine::ui::UIRect>();
            // A page fading out takes no presses and is gone to the player.
            if (page && rect && go->activeInHierarchy() &&
                engine::ui::CanvasGroup::AllowsRaycasts(rect))
                return page;
        }
    }
    return nullptr;
}

// Keeps the upper 53 of the 64 random bits, as many as a double holds exactly, and scales them by
// 2^-53, so the result is at least 0 and below 1. The standard library's distributions may differ
// between platforms; this gives the same number everywhere.
double Autoplay::Roll() {
    return static_cast<double>(rng_() >> 11) * 0x1.0p-53;
}

bool Autoplay::AnswerPage() {
    arcade::ViewPage* page = TopPage();
    if (!page) {
        seen_ = nullptr;
        return false;
    }
    if (page != seen_) {
        seen_ = page;
        think_ = kThinkMin + static_cast<float>(Roll()) * (kThinkMax - kThinkMin);
    }
    think_ -= engine::Time::DeltaTime();
    if (think_ > 0.f)
        return true;
    if (auto* cards = dynamic_cast<FlipCardPanel*>(page))
        return PressOn(AutoplayFlipCards::Choose(*cards, Roll()));
    if (auto move = scratchWheel_.Next(page, [this] { return Roll(); }))
        return PlayMove(*move);
    const engine::ui::UIRect* root = page->gameObject()->GetComponent<engine::ui::UIRect>();
    const engine::ui::UIRect* collect = Reachable(PopupFrame::kCollect, root);
    const engine::ui::UIRect* video = Reachable(PopupFrame::kVideo, root);
    const engine::ui::UIRect* close = Reachable(PopupFrame::kClose, root);
    const engine::ui::UIRect* chosen = collect ? collect : close ? close : video;
    if (video && chosen != video && Roll() < kVideoChance)
        chosen = video;
    if (!chosen)
        return true;
    press_.Begin(chosen->ScreenRect().center());
    ++pagePresses_;
    videoPresses_ += chosen == video;
    // The same page may stay up (a second step, a refused spend): think again.
    think_ = kThinkMin + static_cast<float>(Roll()) * (kThinkMax - kThinkMin);
    return true;
}

bool Autoplay::PlayMove(const AutoplayScratchWheel::Move& move) {
    using Kind = AutoplayScratchWheel::Move::Kind;
    if (move.kind == Kind::Wait)
        return true;
    if (move.kind == Kind::Drag)
        press_.BeginDrag(move.from, move.to, move.frames);
    else
        press_.Begin(move.from);
    ++pagePresses_;
    videoPresses_ += move.video;
    think_ = move.pause;
    return true;
}

bool Autoplay::PressOn(const engine::ui::UIRect* control) {
    if (!control)
        return true;
    press_.Begin(control->ScreenRect().center());
    ++pagePresses_;
    think_ = kThinkMin + static_cast<float>(Roll()) * (kThinkMax - kThinkMin);
    return true;
}

bool Autoplay::PressGuideTip() {
    HudPanel* hud = HudPanel::Instance.Get();
    engine::GameObject* tip = hud ? hud->FirstEnterTip.Get() : nullptr;
    if (!tip || !tip->activeInHierarchy())
        return false;
    const engine::ui::Button* go = hud->btn_goButton.Get();
    const engine::ui::UIRect* rect = go ? go->rectTransform() : nullptr;
    if (rect && UiLocator::Visible(rect) && UiLocator::Interactable(rect) &&
        UiLocator::PressPoint(rect)) {
        press_.Begin(rect->ScreenRect().center());
        ++pagePresses_;
    }
    return true;
}

void Autoplay::TapTray() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam)
        return;
    // Spread across the tray in a fixed pattern, slightly varied per pass, so
    // the pile builds evenly as a player's would.
    static constexpr float kLanes[] = {-2.6f, 0.4f, -1.2f, 2.2f, -0.4f, 1.3f, -2.0f, 2.8f, 0.f};
    // Nine lanes make a pass and each pass moves to the next of three depths, so the pattern
    // repeats after 27 taps. Tap 13 takes lane 4, x = -0.38 from the centre, and z = -7.5.
    const float x = BoardLayout::kCentreX + kLanes[taps_ % 9] * 0.95f;
    const float z = -9.f + static_cast<float>((taps_ / 9) % 3) * 1.5f;
    const glm::vec3 s =
        cam->WorldToScreenPoint({x, BoardLayout::kFloorTopY, z}, engine::Input::screenSize());
    press_.Begin({s.x, s.y});
    ++taps_;
}

void Autoplay::Step(bool mayPress) {
    // Comes before the return below, so that a press already down is still finished when another
    // driver has the pointer.
    press_.Step();
    if (!mayPress || press_.Active())
        return;
    if (AnswerPage())
        return;
    untilNext_ -= engine::Time::DeltaTime();
    if (untilNext_ > 0.f)
        return;
    // untilNext_ is 0 or less here, so this is the interval plus the overshoot: 0.35 with -0.01
    // left gives 0.36 seconds.
    const float elapsed = interval_ - untilNext_;
    untilNext_ = interval_;
    if (PressGuideTip())
        return;
    if (auto move = scratchWheel_.FromBoard(elapsed)) {
        PlayMove(*move);
        return;
    }
    TapTray();
}
