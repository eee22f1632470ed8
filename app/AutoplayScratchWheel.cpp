#include "app/AutoplayScratchWheel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "game/state/GameSession.h"
#include "screens/hud/HudPanel.h"
#include "screens/menu/MenuPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"

namespace {

using Move = AutoplayScratchWheel::Move;

bool Showing(const engine::Ref<engine::ui::Button>& b) {
    return b && b->gameObject()->activeInHierarchy() && b->interactable();
}

bool Showing(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// The button is dereferenced without a test, so b must be set. The pause becomes Autoplay's think_
// and holds back the next move on the page for 0.8 seconds.
Move Press(const engine::Ref<engine::ui::Button>& b, bool video = false) {
    Move m;
    m.kind = Move::Kind::Press;
    m.from = m.to = b->rectTransform()->ScreenRect().center();
    m.video = video;
    m.pause = 0.8f;
    return m;
}

Move Wait() {
    return Move{};
}

int Tickets(bool scratch) {
    GameSession* mgr = GameSession::Existing();
    if (!mgr || !mgr->Info)
        return 0;
    return scratch ? mgr->Info->ScratchCardCount : mgr->Info->SpinWheelCount;
}

}  // namespace

std::optional<Move> AutoplayScratchWheel::Next(arcade::ViewPage* page,
                                               const std::function<double()>& roll) {
    if (auto m = Menu(page))
        return m;
    if (dynamic_cast<ScratchCardPanel*>(page))
        return Scratch(page, roll());
    if (dynamic_cast<SpinWheelPanel*>(page))
        return Wheel(page, roll());
    return std::nullopt;
}

std::optional<Move> AutoplayScratchWheel::FromBoard(float dt) {
    sinceVisit_ += dt;
    HudPanel* hud = HudPanel::Instance.Get();
    if (sinceVisit_ < kVisitEvery || (Tickets(true) <= 0 && Tickets(false) <= 0) || !hud ||
        !Showing(hud->btn_MenuBtn))
        return std::nullopt;
    sinceVisit_ = 0.f;
    return Press(hud->btn_MenuBtn);
}

std::optional<Move> AutoplayScratchWheel::Menu(arcade::ViewPage* view) {
    auto* menu = dynamic_cast<MenuPanel*>(view);
    if (!menu)
        return std::nullopt;
    if (Tickets(true) > 0 && Showing(menu->btn_Lottery))
        return Press(menu->btn_Lottery);
    if (Tickets(false) > 0 && Showing(menu->btn_SpinWheel))
        return Press(menu->btn_SpinWheel);
    return std::nullopt;
}

std::optional<Move> AutoplayScratchWheel::Scratch(arcade::ViewPage* view, double roll) {
    auto* page = dynamic_cast<ScratchCardPanel*>(view);
    if (!page)
        return std::nullopt;
    const bool video = roll < kVideoChance;
    if (page->InPlay()) {
        if (!Showing(page->PlayerCard) || !page->EraseProgress)
            return Wait();
        // Strokes across the cover, row by row, each the other way.
        const engine::ui::Rect r = page->EraseProgress->rectTransform()->ScreenRect();
        const int row = stroke_++ % kStrokes;
        const float y = r.yMin() + r.height * (static_cast<float>(row) + 0.5f) / kStrokes;
        const float left = r.xMin() + r.width * 0.04f, right = r.xMax() - r.width * 0.04f;
        Move m;
        m.kind = Move::Kind::Drag;
        m.from = {row % 2 ? right : left, y};
        m.to = {row % 2 ? left : right, y + r.height * 0.03f};
        m.frames = kStrokeFrames;
        m.pause = 0.1f;
        return m;
    }
    stroke_ = 0;
    if (Showing(page->winbg))
        return video ? Press(page->btn_Double, true) : Press(page->btn_PlayOn);
    if (Showing(page->losebg)) {
        if (Tickets(true) > 0)
            return Press(page->btn_New);
        if (video)
            return Press(page->btn_Video, true);
    } else if (Showing(page->Purchase) && Tickets(true) > 0) {
        return Press(page->Purchase);
    }
    if (Showing(page->btn_Close))
        return Press(page->btn_Close);
    return Wait();
}

std::optional<Move> AutoplayScratchWheel::Wheel(arcade::ViewPage* view, double roll) {
    auto* page = dynamic_cast<SpinWheelPanel*>(view);
    if (!page)
        return std::nullopt;
    const bool video = roll < kVideoChance;
    if (page->Spinning())
        return Wait();
    if (page->RewardPending()) {
        if (!Showing(page->Reward_root
                         ? engine::Ref<engine::GameObject>(page->Reward_root->gameObject())
                         : engine::Ref<engine::GameObject>()))
            return Wait();
        if (Showing(page->btn_MultiCoin))
            return Press(page->btn_MultiCoin);
        if (video && Showing(page->btn_Video))
            return Press(page->btn_Video, true);
        if (Showing(page->btn_CollectCoin))
            return Press(page->btn_CollectCoin);
        return Wait();
    }
    if (Showing(page->btn_Spin) && Tickets(false) > 0)
        return Press(page->btn_Spin);
    if (video && Showing(page->btn_FreeSpin))
        return Press(page->btn_FreeSpin, true);
    if (Showing(page->btn_Close))
        return Press(page->btn_Close);
    return Wait();
}
