#include "game/board/BoardSlotMachine.h"

#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"

namespace {

constexpr float kChipRainDelay = 0.5f;

}  // namespace

const std::vector<BoardSlotMachine::RewardEntry>& BoardSlotMachine::Rewards() {
    static const std::vector<RewardEntry> kRewards = {
        {Drop::Piece, "Vo_FeatureCash", 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_FeatureWall", 0, 0, "jackpot_full_bar"},
        {Drop::Rain, nullptr, 10, 5, "jackpot_win"},
        {Drop::Piece, "Vo_FeatureCoinBag", 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_FeaturePrize", 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_FeaturePush", 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_FeaturePowerUp", 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_ChipScratchCard", 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_ChipSpinWheel", 0, 0, "jackpot_full_bar"},
        {Drop::BigCoin, nullptr, 0, 0, "jackpot_full_bar"},
        {Drop::Piece, "Vo_FeatureBigCoinChip", 0, 0, "jackpot_full_bar"},
        {Drop::Rain, nullptr, 20, 10, "jackpotnew"},
        {Drop::Rain, nullptr, 50, 30, "tower"},
        {Drop::Rain, nullptr, 20, 0, "Jackpot_reward_02"},
    };
    return kRewards;
}

void BoardSlotMachine::StartSlots(bool isInfallible) {
    _isIdle = false;
    ++_startSlotsCount;
    _infallible = isInfallible;
    _slotAgainDue = false;
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_add", false, false);
}

void BoardSlotMachine::Light(int index, bool on) {
    if (index < 0 || static_cast<size_t>(index) >= Slotssmall.size())
        return;
    if (engine::GameObject* light = Slotssmall[static_cast<size_t>(index)].Get())
        light->SetActive(on);
}

void BoardSlotMachine::Process(int process) {
    if (process < 0 || static_cast<size_t>(process) >= Slotssmall.size() || process == _process)
        return;
    Light(_process, true);
    _process = process;
}

void BoardSlotMachine::EndTurn() {
    SlotMachine::EndTurn();
    engine::Log::Debug("EndTurn");
    Light(2, true);
    if (_isPrize) {
        engine::Log::Debug(std::to_string(_spinIndex));
        Reward(_spinIndex);
    } else {
        RewardEnd();
    }
}

void BoardSlotMachine::Reward(int index) {
    if (index < 0 || static_cast<size_t>(index) >= Rewards().size()) {
        RewardEnd();
        return;
    }
    const RewardEntry& entry = Rewards()[static_cast<size_t>(index)];
    arcade::MusicUtil::Instance()->PlayEffectMusic(entry.sound, false, false);
    TraySpawner* gold = TraySpawner::Instance.Get();
    if (!gold) {
        // Without a tray there is nothing to drop; the machine must not hang.
        engine::Log::Warning("Vo_BoardSlots: no spawner for reward " + std::to_string(index));
        RewardEnd();
        return;
    }
    switch (entry.drop) {
        case Drop::Piece:
            gold->CreatePrize(entry.piece);
            break;
        case Drop::BigCoin:
            gold->CreateFeatureBigCoin();
            break;
        case Drop::Rain:
            Rain(entry.coins, entry.chips);
            return;
        case Drop::Nothing:
            break;
    }
    RewardEnd();
}

void BoardSlotMachine::Rain(int coins, int chips) {
    if (PlayerMeter* meter = GameSession::ExistingMeter())
        meter->SlotDropped(coins);
    engine::Ref<BoardSlotMachine> self(this);
    StartCoroutine(TraySpawner::Instance->CreateGoldType(coins, "Vo_Coin", [self] {
        if (BoardSlotMachine* slots = self.Get())
            slots->RewardEnd();
    }));
    if (chips <= 0)
        return;
    arcade::DoTweenTimerTool::DoTweenTimer(
        kChipRainDelay,
        [self, chips] {
            BoardSlotMachine* slots = self.Get();
            TraySpawner* gold = TraySpawner::Instance.Get();
            if (slots && gold)
                slots->StartCoroutine(gold->CreateGoldType(chips, "Vo_FeatureEventChip", nullptr));
        },
        0);
}

void BoardSlotMachine::RewardEnd() {
    _process = 0;
    if (_startSlotsCount <= 0) {
        _isIdle = true;
        StartCoroutine(StartIdle());
        if (!_isPrize) {
            GameScreens::Get().SlotAgain();
            _slotAgainDue = true;
            if (OnSlotAgainDue)
                OnSlotAgainDue();
        }
    } else {
        _count = 0;
        StartCoroutine(StartTurn());
    }
    for (size_t i = 0; i < Slotssmall.size(); ++i)
        Light(static_cast<int>(i), false);
}
