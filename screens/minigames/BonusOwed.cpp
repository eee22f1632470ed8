#include "screens/minigames/BonusOwed.h"

#include <string>

#include "engine/ui/UIRect.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"

namespace BonusOwed {
namespace {

// Frames to wait for the board; the spawner lays it on its first frame.
constexpr int kPatience = 600;

void WhenLaid(int framesLeft) {
    TraySpawner* spawner = TraySpawner::Instance.Get();
    if (spawner && spawner->BoardLoaded()) {
        Settle();
        return;
    }
    if (framesLeft > 0)
        arcade::DoTweenTimerTool::DoTweenTimer(
            0.f, [framesLeft] { WhenLaid(framesLeft - 1); }, 0);
}

void Toast(const char* key, int amount) {
    arcade::ViewMgr::ShowViewPage<arcade::TipsPanel>()->OpenTips(
        LanguageManager::Instance()->Format(key, {std::to_string(amount)}));
}

}  // namespace

void SettleWhenLaid() {
    WhenLaid(kPatience);
}

void Settle() {
    ScratchCardPanel::PayStored();
    SpinWheelPanel::PayStored();
    FlipCardPanel::SettleStored();
}

void PayAtHud(int coins, int cash) {
    GameSession* mgr = GameSession::Existing();
    HudPanel* hud = HudPanel::Instance.Get();
    if (!mgr || !mgr->Info)
        return;
    engine::Transform* parent = hud ? hud->FlightParent() : nullptr;
    const glm::vec3 from = HudFrame::CentreWorld();
    if (coins > 0) {
        mgr->AddCoinUI(coins, from, hud ? HudFrame::WorldOf(hud->CoinPos.Get()) : from, parent,
                       nullptr, MeterSource::BonusGames);
        HudPanel::DressChips(parent, "Vo_CoinChipAnimUI");
        Toast("receive_coins", coins);
    }
    if (cash > 0) {
        mgr->AddCashUI(cash, from, hud ? HudFrame::WorldOf(hud->CashPos.Get()) : from, parent,
                       nullptr);
        HudPanel::DressChips(parent, "Vo_CashChipAnimUI");
        Toast("receive_cash", cash);
    }
}

}  // namespace BonusOwed
