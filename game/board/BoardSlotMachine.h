#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/board/SlotMachine.h"

namespace engine {
class GameObject;
}

// The board's slot machine: every piece caught by the slot catcher queues a
// spin; three equal symbols drop a reward onto the tray (a feature piece, the
// big coin, or a rain of coins and event chips), chosen by the winning symbol
// 0 to 13. One light per reel shows how far the spin has got. Returning to
// idle after a losing spin makes the slot-again offer due.
class BoardSlotMachine : public arcade::SlotMachine {
public:
    enum class Drop { Nothing, Piece, BigCoin, Rain };
    struct RewardEntry {
        Drop drop;
        const char* piece;  // Drop::Piece: the pool name dropped in
        int coins;          // Drop::Rain: plain coins, then event chips 0.5 s later
        int chips;
        const char* sound;
    };
    // What three of a symbol pay, by symbol index; one symbol a row.
    static const std::vector<RewardEntry>& Rewards();

    // One indicator light per reel.
    std::vector<engine::Ref<engine::GameObject>> Slotssmall;

    // Called each time the slot-again offer becomes due (may be empty).
    std::function<void()> OnSlotAgainDue;

    // Queues one spin and leaves idle; with isInfallible the next result is a
    // win (the latest call decides).
    void StartSlots(bool isInfallible);

    void Process(int process) override;
    void EndTurn() override;
    // After the reward (or a loss): the next queued spin, or back to idle.
    void RewardEnd();

    // Reels stopped, as last shown by the lights.
    int ShownProcess() const { return _process; }
    // Set when the machine returned to idle after a losing spin; cleared by
    // the next StartSlots.
    bool IsSlotAgainDue() const { return _slotAgainDue; }

private:
    void Reward(int index);
    void Rain(int coins, int chips);
    void Light(int index, bool on);

    int _process = 0;
    bool _slotAgainDue = false;
};
