#pragma once

#include <array>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"
#include "framework/PoolBase.h"
#include "game/board/Point.h"
#include "game/board/SlotMachineTarget.h"

namespace arcade {

// The reel mechanics of a three-reel slot machine with a middle pay line.
// While idle the reels creep one row a second; a spin winds the reels up one
// row, then runs them down in short steps until reel 0, 1 and 2 stop in turn,
// always with the pay-line cells back in the middle row. The result is drawn
// while reel 0 is still turning. Subclasses decide what a result pays.
class SlotMachine : public PoolBase {
public:
    static constexpr int kReels = 3;
    static constexpr int kRows = 3;
    // Spins started this run, by every machine (statistics).
    static int SpinsStarted() { return spinsStarted_; }
    static void ResetSpinCount() { spinsStarted_ = 0; }

    // The symbols; a symbol is identified by its index here.
    std::vector<SymbolSprite> Awards;
    // The nine cells, row by row, reel 0 to 2 within a row.
    std::vector<engine::Ref<SlotMachineTarget>> Targets;
    // Spin length: reel 0 stops after TargetCount steps, each later reel
    // TargetCount x Interval steps after the one before.
    int TargetCount = 6;
    int Interval = 2;

    // Builds the grid and starts idling (or spinning, when a spin was queued
    // before the first frame). A machine without nine cells logs an error and
    // stays still.
    void Start() override;

    // One step a second while idle; hands over to StartTurn once a spin is queued.
    virtual engine::Routine StartIdle();
    // One queued spin, ending in EndTurn.
    virtual engine::Routine StartTurn();
    // Draws the result on the step where the count is TargetCount - 2; other
    // steps do nothing.
    virtual void Result();

    // A spin's result: a roll a of 0..99 wins above kWinAbove (or when the
    // win is forced) with a uniform symbol; otherwise the pay line shows a
    // shuffled order of the symbols, its first two equal above kNearMissAbove.
    static constexpr int kWinAbove = 60;
    static constexpr int kNearMissAbove = 30;
    struct Spin {
        bool prize = false;
        bool nearMiss = false;
        int symbol = 0;
        // The symbols for the pay line, reel 0 first (all of them when lost).
        std::vector<int> line;
    };
    // Draws one result among `symbols` symbols on the shared generator.
    static Spin DrawSpin(int symbols, bool infallible);
    // Moves the cell of grid slot (x, y) one row down (row 2 wraps to row 0
    // and takes a new symbol) over `time` seconds. Up is the mirror.
    virtual void Down(int x, int y, float time);
    virtual void Up(int x, int y, float time);
    // Offers the cell a random symbol (kept only if the cell is not fixed).
    virtual void RefreshImg(SlotMachineTarget* cell);
    // Called after each spinning step with the first reel still turning.
    virtual void Process(int) {}
    // The reels have stopped: the pay-line cells take random symbols again.
    virtual void EndTurn();

    bool IsIdle() const { return _isIdle; }
    // The current or last spin won.
    bool IsPrize() const { return _isPrize; }
    // The winning symbol of the last win.
    int SpinIndex() const { return _spinIndex; }
    // Spins queued and not yet started.
    int QueuedSpins() const { return _startSlotsCount; }
    bool IsInfallible() const { return _infallible; }
    // Idle phase 0 to 2, and the step counter of the running spin.
    int IdleCount() const { return _idleCount; }
    int Count() const { return _count; }
    bool IsGridBuilt() const { return _gridBuilt; }

    // The cell that owns grid slot (x, y); null out of range or before the grid.
    SlotMachineTarget* Cell(int x, int y) const;
    // The cell of `reel` standing in `row` now; null when none is.
    SlotMachineTarget* CellAt(int reel, int row) const;
    // The three pay-line cells (those that start in row 1), reel 0 to 2.
    const std::vector<engine::Ref<SlotMachineTarget>>& PayLineCells() const { return _imgTargets; }
    // The symbols shown by the pay-line cells, kNoSymbol where a cell is missing.
    std::array<SymbolSprite, kReels> PayLine() const;
    // The rest position of (reel, row) in the machine's local space.
    glm::vec2 RestPosition(int reel, int row) const;

protected:
    void BuildGrid();
    void MoveToRow(SlotMachineTarget* cell, float time);
    void JumpToRow(SlotMachineTarget* cell);

    bool _isPrize = false;
    bool _isIdle = true;
    std::array<std::array<engine::Ref<SlotMachineTarget>, kRows>, kReels> _targets{};
    std::array<std::array<Point, kRows>, kReels> _Points{};
    float _time = 0.f;
    float _timeTarget = 0.05f;
    float _idleTime = 1.f;
    int _count = 0;
    int _idleCount = 0;
    int _totalInterval = 0;
    int _valueIndex = 0;
    int _spinIndex = 0;
    int _startSlotsCount = 0;
    std::vector<engine::Ref<SlotMachineTarget>> _imgTargets;
    bool _infallible = false;
    bool _gridBuilt = false;

private:
    static inline int spinsStarted_ = 0;
};

}  // namespace arcade
