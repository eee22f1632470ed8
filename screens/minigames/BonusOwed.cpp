#include "screens/minigames/BonusOwed.h"

#include <string>

#include "engine/ui/UIRect.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/Vo_GameMgr.h"
#include "localisation/LanguageManager.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/Vo_MainUIPanel.h"
#include "screens/minigames/Vo_CardPanel.h"
#include "screens/minigames/Vo_ScratchCardPanel.h"
#include "screens/minigames/Vo_SpinWheelPanel.h"

namespace BonusOwed {
namespace {

// Frames to wait for the board; the spawner lays it on its first frame.
constexpr int kPatience = 600;

void WhenLaid(int framesLeft) {
    Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get();
    if (spawner && spawner->BoardLoaded()) {
        Settle();
        return;
    }
    if (framesLeft > 0)
        Zorl::DoTweenTimerTool::DoTweenTimer(
            0.f, [framesLeft] { WhenLaid(framesLeft - 1); }, 0);
}

void Toast(const char* key, int amount) {
    Zorl::ViewMgr::ShowViewPage<Zorl::TipsPanel>()->OpenTips(
        LanguageManager::Instance()->Format(key, {std::to_string(amount)}));
}

}  // namespace

void SettleWhenLaid() {
    WhenLaid(kPatience);
}

void Settle() {
    Vo_ScratchCardPanel::PayStored();
    Vo_SpinWheelPanel::PayStored();
    Vo_CardPanel::SettleStored();
}

void PayAtHud(int coins, int cash) {
    Vo_GameMgr* mgr = Vo_GameMgr::Existing();
    Vo_MainUIPanel* hud = Vo_MainUIPanel::Instance.Get();
    if (!mgr || !mgr->Info)
        return;
    engine::Transform* parent = hud ? hud->FlightParent() : nullptr;
    const glm::vec3 from = HudFrame::CentreWorld();
    if (coins > 0) {
        mgr->AddCoinUI(coins, from, hud ? HudFrame::WorldOf(hud->CoinPos.Get()) : from, parent,
                       nullptr, MeterSource::BonusGames);
        Vo_MainUIPanel::DressChips(parent, "Vo_CoinChipAnimUI");
        Toast("receive_coins", coins);
    }
    if (cash > 0) {
        mgr->AddCashUI(cash, from, hud ? HudFrame::WorldOf(hud->CashPos.Get()) : from, parent,
                       nullptr);
        Vo_MainUIPanel::DressChips(parent, "Vo_CashChipAnimUI");
        Toast("receive_cash", cash);
    }
}

}  // namespace BonusOwed
