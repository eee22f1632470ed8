#pragma once

#include <optional>
#include <vector>

#include "engine/core/DateTime.h"
#include "game/state/CoinInfo.h"
#include "game/state/QuestType.h"
#include "game/state/SaveInfo.h"

// The one save record of the game: balances, counters, the quest table and the
// snapshot of every piece on the tray, stored as JSON under "Game_Key_Info".
// Members are the stored JSON members, in stored order.
class Vo_SaveInfo : public Zorl::SaveInfo {
public:
    // Loads the stored record, or fills first-run values when there is none
    // (or it cannot be read; the text is then kept aside).
    Vo_SaveInfo();

    int GuideIndex = 0;
    bool IsOutOfCoinTip = false;
    int Level = 0;
    float Xp = 0.f;
    int DropAmount = 0;
    int Timer = 0;
    int CoinAmount = 0;
    float CashAmount = 0.f;
    int PropProgress = 0;
    int HammerCount = 0;
    int BombCount = 0;
    int ShakeCount = 0;
    int FlipCardCount = 0;
    int ScratchCardCount = 0;
    int SpinWheelCount = 0;
    int QuestIndex = 0;
    int QuestTarget = 0;
    int QuestProgress = 0;
    engine::DateTime QuestTime;
    engine::DateTime OnlineTime;
    engine::DateTime CollectTime;
    std::optional<std::vector<QuestType>> QuestInfos;
    std::optional<std::vector<CoinInfo>> CoinInfos;

    void SetKey() override {}
    // Stamps OnlineTime, snapshots the tray, then stores the record.
    void Save() override;

protected:
    void Init() override;
    void ResetMembers() override;
    void WriteMembers(engine::JsonWriter& w) const override;
    void ReadMembers(Zorl::JsonFields& fields) override;
};
