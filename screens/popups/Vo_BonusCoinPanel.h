#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"

// The coins stored for a player coming back: one per full 5 minutes away,
// never more than brings the balance to 60; collected plainly or doubled by
// a rewarded video.
class Vo_BonusCoinPanel : public Zorl::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Text> maxTxt;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> btn_tip;
    // The plain collect.
    engine::Ref<engine::ui::Button> btn_Close;
    engine::Ref<engine::ui::Button> btn_Video;

    void PoolAwake() override;
    void Show() override;
    // The back key collects, as btn_Close does.
    bool OnBack() override;

    // Works out and shows the stored coins for `minutes` away.
    void SetMinutes(double minutes);
    // One coin per full 5 minutes, capped at 60 - balance, never negative.
    static int StoredCoins(double minutes, int balance);

    int Coin() const { return _coin; }
    static constexpr int kBalanceCap = 60;
    static constexpr int kMinutesPerCoin = 5;

private:
    void OnCollect();
    void OnVideo();
    void OnTip();
    void Pay(int coins);

    int _coin = 0;
    // Whether this showing has paid, so a second press pays nothing.
    bool _paid = false;
};
