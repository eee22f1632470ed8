#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"
#include "game/state/GameEvents.h"

// The menu from the HUD's menu button: the way to the scratch cards, the spin
// wheel, the quests and the settings, ticket and claim counts on badges, and
// free coins and cash for rewarded videos. Its refresh feeds the HUD's menu
// badge too.
class MenuPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::GameObject> CollectTip;
    engine::Ref<engine::ui::Button> btn_Set, btn_Lottery, btn_SpinWheel, btn_Prizes, btn_FreeCash,
        btn_FreeCoin, btn_Meter, btn_Close;
    // Opens the odds page over the menu.
    engine::Ref<engine::ui::Button> btn_Odds;
    // Each text's parent object is its badge.
    engine::Ref<engine::ui::Text> ScratchCardCountText, SpinWheelCountText, QuestClaimCountText;

    void PoolAwake() override;
    // The base show; the collect tip while the guide is at its collect step;
    // an interstitial may follow the hide.
    void Show() override;
    // The three badges from the save record, each shown exactly when above 0,
    // and the HUD's menu badge with their sum.
    void RefreshUI();

    void OnLottery();
    void OnSpinWheel();
    void OnSet();
    void OnPrizes();
    void OnFreeCoin();
    void OnFreeCash();
    // Opens the player's meter over the menu.
    void OnMeter();

    static constexpr int kFreeCoins = 20;
    static constexpr int kFreeCash = 4;

private:
    GameEvents::Subscription ticketsChanged_;
};
