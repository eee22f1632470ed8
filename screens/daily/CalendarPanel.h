#pragma once

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/StateAnimation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/DailyPanel.h"
#include "screens/daily/CalendarRewards.h"

// This game's 14-day calendar: each slot shows its reward; signing opens the
// reward pop-up, which pays the slot's reward on collect, or the reward and
// 30 coins more after a rewarded video. A signed slot whose pop-up was never
// collected (the game closed meanwhile) is offered again at the next opening.
class CalendarPanel : public arcade::DailyPanel {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Button> btn_Support;
    engine::Ref<engine::ui::Button> btn_CloseBonus;
    engine::Ref<engine::ui::Button> btn_Close;
    engine::Ref<engine::GameObject> LuckyYouPanel;
    engine::Ref<engine::ui::UIRect> Receive;
    // The reward shown in the pop-up: up to two icon and amount pairs.
    engine::Ref<engine::ui::Text> ReceiveIcon, ReceiveAmount, ReceiveIcon2, ReceiveAmount2;
    // In the claim button's place while no slot may be signed: how long until
    // the next one may.
    engine::Ref<engine::GameObject> NextSign;
    engine::Ref<engine::ui::Text> NextSignText;
    // Null: no labels and nothing paid.
    const CalendarRewards* rewardTable = nullptr;

    void PoolAwake() override;
    void Show() override;

    // The wait as hours, minutes and seconds ("05:07:09"), a part second
    // counting as a whole one.
    static std::string FormatWait(engine::DateTime::TimeSpan left);

    static constexpr int kVideoCoins = 30;
    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kCloseBonusDelay = 1.f;

    // The slot button's animation states.
    static constexpr const char* kOld = "old";
    static constexpr const char* kNew = "new";
    static constexpr const char* kCan = "can";
    static constexpr const char* kClaim = "claim";

protected:
    void AddListener() override;
    void InitDailyBtns(int i, bool isDaily) override;
    void CanSign(int i) override;
    void OnClickDaily(int i) override;

private:
    void TriggerEvent(int i, bool isTrigger);
    // Opens the reward pop-up for slot `i` with its reward in `_finish`.
    void OfferReward(int i);
    void ShowBtnCloseBonus();
    // The claim button while a slot may be signed, else the countdown to the
    // next sign; a new day that begins while the page is up makes its slot
    // signable. Once a second while shown.
    void RefreshNextSign();
    // Hides the page and pays what `_finish` holds; once the record owing it
    // is stored the slot is no longer owed.
    void Pay();
    void OnCloseBonus();
    void OnSupport();
    void OnClose();
    engine::ui::StateAnimation* Anim(int i) const;
    glm::vec3 Origin() const;

    // Bumped by every reward pop-up, so a late reveal of an earlier one
    // leaves a later one alone.
    int _offer = 0;
};
