#pragma once

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/StateAnimation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "screens/hud/BalanceLabels.h"

// The free rewards: coins, cash or a prop for a rewarded video, and a gift of
// 30 coins every 15 minutes whose readiness also lights the HUD's shop dot.
// Created at the game's first counter refresh; its countdown ticks every
// second from then on, shown or not.
class ShopPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Button> btn_FreeCoin, btn_FreeCash, btn_FreeProp;
    engine::Ref<engine::ui::Button> btn_Collect;
    engine::Ref<engine::ui::Button> btn_Close;
    // The countdown, or "COLLECT".
    engine::Ref<engine::ui::Text> CollectTime;
    // Enabled exactly while the gift is ready.
    engine::Ref<engine::ui::StateAnimation> _collectTimeAnim;
    engine::Ref<engine::ui::Image> wheelslider;
    engine::Ref<engine::ui::UIRect> coinPos, cashPos;
    engine::Ref<engine::ui::Text> HammerCount, BombCount, ShakeCount;
    engine::Ref<engine::ui::Text> CoinAmountTxt, CashText;

    void PoolAwake() override;
    // Offers an interstitial on the next hide and writes the prop stock.
    void Show() override;
    // The coin and cash labels.
    BalanceLabels balances;
    // The gift's once-a-second step.
    void CountDown();

    // Minutes and seconds of what is left, two digits each ("09:05"), a part
    // second counting as a whole one.
    static std::string FormatLeft(engine::DateTime::TimeSpan left);
    bool IsReady() const;

    static constexpr int kGiftCoins = 30;
    static constexpr int kGiftMinutes = 15;
    static constexpr int kFreeCoins = 20;
    static constexpr int kFreeCash = 4;
    // The won prop's flight from its offer to its count, after the video's
    // page has faded off the shop, and the moment the shop stays up after
    // the landing before it closes.
    static constexpr float kPropFlightDelay = 0.5f;
    static constexpr float kPropFlightSeconds = 0.8f;
    static constexpr float kPropHideDelay = 0.9f;
    // The flying icon's object name.
    static constexpr const char* kPropFlight = "PropFlight";

private:
    void OnFreeCoin();
    void OnFreeCash();
    void OnFreeProp();
    void OnCollect();
    void SetReady(bool ready);
    void WriteStock();
    // Shows the prop of `propIndex` just added: its icon flies from the
    // offer into its count, the count then reads the new stock with a "+1",
    // and the shop closes a moment later.
    void ShowPropGained(int propIndex);
    void PropLanded(int propIndex, int showing);

    // Bumped by every showing, so a late close of an earlier one leaves a
    // later showing up.
    int _showing = 0;
};
