#include "screens/hud/BalanceLabels.h"

#include <utility>

#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "screens/hud/HudPanel.h"
#include "screens/menu/MenuPanel.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/progression/QuestPanel.h"
#include "screens/shop/ShopPanel.h"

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
    const GameSave* info = GameSession::ExistingInfo();
    if (engine::ui::Text* t = coins_.Get(); t && info)
        t->SetText(form_ == CoinForm::Decimal
                       ? HudPanel::FormatCash(static_cast<float>(info->CoinAmount))
                       : HudPanel::FormatCoins(info->CoinAmount));
}

void BalanceLabels::RefreshCash() const {
    const GameSave* info = GameSession::ExistingInfo();
    if (engine::ui::Text* t = cash_.Get(); t && info)
        t->SetText(HudPanel::FormatCash(info->CashAmount));
}

void BalanceLabels::MakePagesOnChange() {
    using arcade::ViewMgr;
    GameEvents& events = GameEvents::Main();
    static const GameEvents::Subscription coins = events.coinsChanged.Subscribe([] {
        ViewMgr::GetViewPage<HudPanel>();
        ViewMgr::GetViewPage<ReceiveCoinPanel>();
        ViewMgr::GetViewPage<ShopPanel>();
        ViewMgr::GetViewPage<QuestPanel>();
        ViewMgr::GetViewPage<FlipCardPanel>();
        ViewMgr::GetViewPage<ScratchCardPanel>();
        ViewMgr::GetViewPage<SpinWheelPanel>();
    });
    static const GameEvents::Subscription cash = events.cashChanged.Subscribe([] {
        ViewMgr::GetViewPage<HudPanel>();
        ViewMgr::GetViewPage<ReceiveCashPanel>();
        ViewMgr::GetViewPage<ShopPanel>();
        ViewMgr::GetViewPage<QuestPanel>();
        ViewMgr::GetViewPage<FlipCardPanel>();
        ViewMgr::GetViewPage<ScratchCardPanel>();
        ViewMgr::GetViewPage<SpinWheelPanel>();
    });
    static const GameEvents::Subscription tickets = events.ticketsChanged.Subscribe([] {
        ViewMgr::GetViewPage<MenuPanel>();
        ViewMgr::GetViewPage<ScratchCardPanel>();
        ViewMgr::GetViewPage<SpinWheelPanel>();
    });
}
