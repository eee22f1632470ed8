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

// The free rewards: coins, cash or a prop for a rewarded video, and a gift of
// 30 coins every 15 minutes whose readiness also lights the HUD's shop dot.
// Created at the game's first counter refresh; its countdown ticks every
// second from then on, shown or not.
class Vo_ShopPanel : public Zorl::ViewPage {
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
    void RefreshCoinUI();
    void RefreshCashUI();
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

private:
    void OnFreeCoin();
    void OnFreeCash();
    void OnFreeProp();
    void OnCollect();
    void SetReady(bool ready);
};
