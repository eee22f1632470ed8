#pragma once

#include <array>
#include <string>

// The daily quest: collect N chips of one kind within 24 hours. Winning the
// named piece on the tray, buying the matching boost, or watching a
// rewarded video counts; done, it pays 2 cash and 10 coins and a new quest
// is drawn. The quest lives in the save record (QuestIndex, QuestTarget,
// QuestProgress, QuestTime); this is the running game's hold on it, and it
// publishes questChanged whenever it changes.
class DailyQuest {
public:
    static constexpr int kKinds = 15;
    // The kind a watched video counts as.
    static constexpr int kVideoKind = kKinds - 1;
    static constexpr float kRewardCash = 2.f;
    static constexpr int kRewardCoins = 10;
    // How long a quest runs, in hours.
    static constexpr double kHours = 24.0;
    static constexpr int kVideoChance = 40;
    static constexpr int kVideoTarget = 1;
    static constexpr int kChipTarget = 3;
    // The tray piece each chip kind 0 ... kKinds - 2 counts.
    static constexpr std::array<const char*, kKinds - 1> kPieces = {
        "Vo_FeatureBonus",       "Vo_FeatureExp",      "Vo_FeatureCash",     "Vo_FeatureWall",
        "Vo_FeatureJackpot",     "Vo_FeatureCoinBag",  "Vo_FeaturePrize",    "Vo_FeaturePush",
        "Vo_FeaturePowerUp",     "Vo_ChipFlipCards",   "Vo_ChipScratchCard", "Vo_ChipSpinWheel",
        "Vo_FeatureBigCoinChip", "Vo_FeatureMegaDozer"};

    // The kind names of the table ("Wall chips", ..., "Video").
    static const std::array<std::string, kKinds>& Names();

    struct Quest {
        int kind = 0;
        int target = 0;
    };
    // A new quest's draw on the shared generator: a 40 % chance of one
    // video, else 3 chips of a kind 0..13.
    static Quest Draw();

    // Counts kind `kind` on the running game's quest; nothing before the
    // game has taken its quest up.
    static void Count(int kind);

    // Takes up the stored quest: draws one when there is none (or the stored
    // one names no kind or no target), and pulls back an end time further
    // away than a quest can run (a clock that was set forward).
    void TakeUp();
    // Draws a new quest: progress 0, ending 24 hours from now; saved.
    void Redraw();
    // Counts one of `kind` toward the quest, up to its target; nothing
    // before TakeUp.
    void Add(int kind);
    // A quest past its end is replaced by a new one; true when it was.
    bool RenewIfEnded();

    bool Ready() const { return _ready; }
    int Index() const { return _index; }
    int Target() const { return _target; }
    int Progress() const;
    bool Complete() const { return Progress() >= _target; }

private:
    int _index = 0;
    int _target = kChipTarget;
    bool _ready = false;
};
