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

// The daily quest: collect N chips of one kind within 24 hours. Winning the
// named piece on the tray, buying the matching boost, or watching a
// rewarded video counts; done, it pays 2 cash and 10 coins and a new quest
// is drawn. The player may draw a new one for a video or for 1 cash. The
// quest lives in the save record (QuestIndex, QuestTarget, QuestProgress,
// QuestTime).
class Vo_DetailQuestPanel : public Zorl::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    static constexpr int kKinds = 15;
    // The kind a watched video counts as.
    static constexpr int kVideoKind = kKinds - 1;
    static constexpr float kRewardCash = 2.f;
    static constexpr int kRewardCoins = 10;
    // How long a quest runs, in hours.
    static constexpr double kHours = 24.0;

    engine::Ref<engine::GameObject> Questpoint;
    engine::Ref<engine::ui::Button> btn_CloseDetail;
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Text> QuestText, ClockTime;
    engine::Ref<engine::ui::Button> btn_adR, btn_cashR, btn_collectQuest;
    // The quest's progress, in the claim button's place until it is done.
    engine::Ref<engine::ui::Slider> ProgressBar;
    // One picture (emoji) per kind, in the kind table's order.
    std::array<std::string, kKinds> ItemSpr;

    // The kind names of the table ("Wall chips", ..., "Video").
    static const std::array<std::string, kKinds>& Names();
    // The name of daily-quest `kind` in the player's language; empty for a
    // kind out of range.
    static std::string KindName(int kind);

    void PoolAwake() override;
    // Takes up the stored quest: draws one when there is none (or the stored
    // one names no kind or no target), and pulls back an end time further
    // away than a quest can run (a clock that was set forward); refreshes.
    void Init();
    // Draws a new quest: a 40 % chance of one video, else 3 chips of a kind
    // 0..13; progress 0, ending 24 hours from now; saved.
    void SetIndex();

    static constexpr int kVideoChance = 40;
    static constexpr int kVideoTarget = 1;
    static constexpr int kChipTarget = 3;
    struct Quest {
        int kind = 0;
        int target = 0;
    };
    // SetIndex's draw on the shared generator.
    static Quest Draw();
    void RefreshUI();
    // Counts one of kind `index` toward the quest, up to its target; nothing
    // before Init.
    void AddQuest(int index);
    // Starts the clock (now and every second) and offers an interstitial
    // when the page hides.
    void Show() override;
    void Hide() override;
    // Time left as h:m:s; a quest past its end is replaced by a new one.
    void CountDown();

    // Counts kind `index` on the page the game manager holds; nothing before
    // the game has started.
    static void Count(int index);

    int Index() const { return _index; }
    int Target() const { return _target; }
    int Progress() const;
    bool Complete() const { return Progress() >= _target; }

private:
    void RedrawForVideo();
    void RedrawForCash();
    void Claim();

    int _index = 0;
    int _target = 3;
    bool _ready = false;
    engine::ScheduledCall tick_;
};
