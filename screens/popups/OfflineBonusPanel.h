#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"
#include "game/rules/OfflineCoins.h"

// The coins stored for a player coming back: one per full 5 minutes away,
// never more than brings the coins held (the balance and every coin owed)
// to 60; collected plainly or doubled by a rewarded video. The game manager
// owes them in the first save of the run, which rewrites the time away; the
// page offers what is owed and not yet flying.
class OfflineBonusPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Text> maxTxt;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> btn_tip;
    // The plain collect.
    engine::Ref<engine::ui::Button> btn_Close;
    engine::Ref<engine::ui::Button> btn_Video;

    void PoolAwake() override;
    // Shows the offline coins owed and not yet flying.
    void Show() override;
    // The back key collects, as btn_Close does.
    bool OnBack() override;

    static int StoredCoins(double minutes, int held) { return OfflineCoins::Stored(minutes, held); }

    int Coin() const { return _coin; }
    static constexpr int kBalanceCap = OfflineCoins::kBalanceCap;
    static constexpr int kMinutesPerCoin = OfflineCoins::kMinutesPerCoin;

private:
    void OnCollect();
    void OnVideo();
    void OnTip();
    // Pays what is owed, `times` over (a video doubles).
    void Pay(int times);

    int _coin = 0;
    // Whether this showing has paid, so a second press pays nothing.
    bool _paid = false;
};
