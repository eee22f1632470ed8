#include "screens/hud/BalanceLabels.h"

#include <utility>

#include "framework/ViewMgr.h"
#include "game/state/Vo_GameMgr.h"
#include "screens/hud/Vo_MainUIPanel.h"
#include "screens/menu/Vo_MenuPanel.h"
#include "screens/minigames/Vo_CardPanel.h"
#include "screens/minigames/Vo_ScratchCardPanel.h"
#include "screens/minigames/Vo_SpinWheelPanel.h"
#include "screens/popups/Vo_ReceiveCashPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"
#include "screens/progression/Vo_QuestPanel.h"
#include "screens/shop/Vo_ShopPanel.h"

void BalanceLabels::Bind(engine::Ref<engine::ui::Text> coins, engine::Ref<engine::ui::Text> cash,
                         CoinForm form) {
    coins_ = std::move(coins);
    cash_ = std::move(cash);
    form_ = form;
    GameEvents& events = GameEvents::Main();
    coinsChanged_ = events.coinsChanged.Subscribe([this] { RefreshCoins(); });
    cashChanged_ = events.cashChanged.Subscribe([this] { RefreshCash(); });
    Refresh();
}

void BalanceLabels::Refresh() const {
    RefreshCoins();
    RefreshCash();
}

void BalanceLabels::RefreshCoins() const {
    const Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo();
    if (engine::ui::Text* t = coins_.Get(); t && info)
        t->SetText(form_ == CoinForm::Decimal
                       ? Vo_MainUIPanel::FormatCash(static_cast<float>(info->CoinAmount))
                       : Vo_MainUIPanel::FormatCoins(info->CoinAmount));
}

void BalanceLabels::RefreshCash() const {
    const Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo();
    if (engine::ui::Text* t = cash_.Get(); t && info)
        t->SetText(Vo_MainUIPanel::FormatCash(info->CashAmount));
}

void BalanceLabels::MakePagesOnChange() {
    using Zorl::ViewMgr;
    GameEvents& events = GameEvents::Main();
    static const GameEvents::Subscription coins = events.coinsChanged.Subscribe([] {
        ViewMgr::GetViewPage<Vo_MainUIPanel>();
        ViewMgr::GetViewPage<Vo_ReceiveCoinPanel>();
        ViewMgr::GetViewPage<Vo_ShopPanel>();
        ViewMgr::GetViewPage<Vo_QuestPanel>();
        ViewMgr::GetViewPage<Vo_CardPanel>();
        ViewMgr::GetViewPage<Vo_ScratchCardPanel>();
        ViewMgr::GetViewPage<Vo_SpinWheelPanel>();
    });
    static const GameEvents::Subscription cash = events.cashChanged.Subscribe([] {
        ViewMgr::GetViewPage<Vo_MainUIPanel>();
        ViewMgr::GetViewPage<Vo_ReceiveCashPanel>();
        ViewMgr::GetViewPage<Vo_ShopPanel>();
        ViewMgr::GetViewPage<Vo_QuestPanel>();
        ViewMgr::GetViewPage<Vo_CardPanel>();
        ViewMgr::GetViewPage<Vo_ScratchCardPanel>();
        ViewMgr::GetViewPage<Vo_SpinWheelPanel>();
    });
    static const GameEvents::Subscription tickets = events.ticketsChanged.Subscribe([] {
        ViewMgr::GetViewPage<Vo_MenuPanel>();
        ViewMgr::GetViewPage<Vo_ScratchCardPanel>();
        ViewMgr::GetViewPage<Vo_SpinWheelPanel>();
    });
}
