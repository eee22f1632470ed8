#include "screens/hud/PropButton.h"

#include <string>

#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "screens/hud/HudPanel.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        g->SetActive(on);
}

}  // namespace

void PropButton::SetSkills(int propIndex) {
    const bool ready = propIndex >= 0 && propIndex < 3;
    SetActive(Common, !ready);
    if (engine::ui::Text* count = PropCount.Get())
        if (engine::Transform* badge = count->transform()->parent())
            badge->gameObject()->SetActive(ready);
    for (size_t i = 0; i < Skills.size(); ++i)
        SetActive(Skills[i], ready && static_cast<int>(i) == propIndex);
    if (ready)
        RefreshUI(propIndex);
}

void PropButton::RefreshUI(int propIndex) {
    GameSession* mgr = GameSession::Existing();
    engine::ui::Text* count = PropCount.Get();
    if (!mgr || !mgr->Info || !count)
        return;
    switch (propIndex) {
        case 0:
            count->SetText(std::to_string(mgr->Info->BombCount));
            break;
        case 1:
            count->SetText(std::to_string(mgr->Info->HammerCount));
            break;
        case 2:
            count->SetText(std::to_string(mgr->Info->ShakeCount));
            break;
        default:
            break;
    }
}

PropButton* PropButton::Page() {
    // The button lives in the HUD, which hands it to the pool when it is made.
    arcade::ViewMgr::GetViewPage<HudPanel>();
    return arcade::ViewMgr::GetViewPage<PropButton>();
}
