#pragma once

#include <array>
#include <string>

#include "engine/core/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameEvents.h"

// The daily quest's page: what it asks, how far it has come and the time
// left; the player may draw a new one for a video or for 1 cash, and claims
// the reward here. The quest itself is the game's (DailyQuest).
class DailyQuestPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    static constexpr int kKinds = DailyQuest::kKinds;
    static constexpr int kVideoKind = DailyQuest::kVideoKind;
    static constexpr float kRewardCash = DailyQuest::kRewardCash;
    static constexpr int kRewardCoins = DailyQuest::kRewardCoins;

    engine::Ref<engine::GameObject> Questpoint;
    engine::Ref<engine::ui::Button> btn_CloseDetail;
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Text> QuestText, ClockTime;
    engine::Ref<engine::ui::Button> btn_adR, btn_cashR, btn_collectQuest;
    // The quest's progress, in the claim button's place until it is done.
    engine::Ref<engine::ui::Slider> ProgressBar;
    // One picture (emoji) per kind, in the kind table's order.
    std::array<std::string, kKinds> ItemSpr;

    // The name of daily-quest `kind` in the player's language; empty for a
    // kind out of range.
    static std::string KindName(int kind);

    void PoolAwake() override;
    // Takes up the game's stored quest and shows it.
    void Init();
    void RefreshUI();
    // Starts the clock (now and every second) and offers an interstitial
    // when the page hides.
    void Show() override;
    void Hide() override;
    // Time left as h:m:s; a quest past its end is replaced by a new one.
    void CountDown();

    // The running game's quest, as shown; a fresh quest's before the game.
    int Index() const;
    int Target() const;
    int Progress() const;
    bool Complete() const;

private:
    void RedrawForVideo();
    void RedrawForCash();
    void Claim();

    engine::ScheduledCall tick_;
    GameEvents::Subscription questChanged_;
};
