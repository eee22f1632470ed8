#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/state/GameEvents.h"

// A page's coin and cash labels, kept showing the running game's balances:
// written when bound, on Refresh, and whenever the game publishes a change.
// The subscriptions go with the page that holds this.
class BalanceLabels {
public:
    enum class CoinForm {
        // As the counters show them ("1,234").
        Counter,
        // With two decimals, as the cash counter shows cash.
        Decimal,
    };
    BalanceLabels() = default;
    // The subscriptions call back into this object where it is.
    BalanceLabels(const BalanceLabels&) = delete;
    BalanceLabels& operator=(const BalanceLabels&) = delete;

    // Either label may be empty.
    void Bind(engine::Ref<engine::ui::Text> coins, engine::Ref<engine::ui::Text> cash,
              CoinForm form = CoinForm::Counter);
    void Refresh() const;
    // Makes every page that shows a balance, when a balance first changes
    // and after; made early, the shop's tick drives the HUD's dot from the
    // start. Once per process; the first listener, so the pages it makes
    // are current before the others hear.
    static void MakePagesOnChange();
    void RefreshCoins() const;
    void RefreshCash() const;

private:
    engine::Ref<engine::ui::Text> coins_, cash_;
    CoinForm form_ = CoinForm::Counter;
    GameEvents::Subscription coinsChanged_, cashChanged_;
};
