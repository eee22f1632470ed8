#include "game/board/SlotMachine.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TransformTweens.h"
#include "framework/GameTool.h"
#include "framework/MusicUtil.h"

namespace arcade {

namespace {
// Both starts and stops the looping reel sound, so the two calls must use the same name.
constexpr const char* kReelSound = "coin_add_collect";
}

void SlotMachine::Start() {
    BuildGrid();
    if (!_gridBuilt)
        return;
    // A spin queued before the first frame must not be lost to the idle mark.
    _isIdle = _startSlotsCount <= 0;
    StartCoroutine(StartIdle());
}

// Reads each cell's current local position as a rest point, so the cells must be in place
// beforehand. The grid is built once; a later call returns at once.
void SlotMachine::BuildGrid() {
    if (_gridBuilt)
        return;
    if (Targets.size() != kReels * kRows ||
        std::any_of(Targets.begin(), Targets.end(), [](const auto& t) { return !t; })) {
        engine::Log::Error("SlotMachine needs nine cells, has " + std::to_string(Targets.size()));
        return;
    }
    _imgTargets.clear();
    size_t next = 0;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kReels; ++x) {
            // The list runs row by row: entry 5 is reel 2 of row 1. Row 1 is therefore collected
            // into _imgTargets in reel order, which Result and PayLine rely on.
            SlotMachineTarget* cell = Targets[next++].Get();
            cell->gameObject()->SetName(std::to_string(x) + "," + std::to_string(y));
            if (y == 1)
                _imgTargets.emplace_back(cell);
            const glm::vec3 local = cell->transform()->localPosition();
            const glm::vec2 pos(local.x, local.y);
            _Points[x][y] = Point{x, y, pos};
            cell->Init(x, y, pos);
            _targets[x][y] = engine::Ref<SlotMachineTarget>(cell);
        }
    }
    _gridBuilt = true;
}

engine::Routine SlotMachine::StartIdle() {
    for (;;) {
        if (!_isIdle) {
            // The spin starts counting from the idle phase, the number of rows (0 to 2) the cells
            // stand below their start. This makes up for the offset, so the reels stop aligned.
            _count = _idleCount;
            _idleCount = 0;
            StartCoroutine(StartTurn());
            co_return;
        }
        _idleCount = (_idleCount + 1) % 3;
        for (int x = 0; x < kReels; ++x)
            for (int y = 0; y < kRows; ++y)
                Down(x, y, _idleTime);
        co_await engine::Wait(_idleTime);
    }
}

engine::Routine SlotMachine::StartTurn() {
    ++spinsStarted_;
    --_startSlotsCount;
    MusicUtil::Instance()->PlayEffectMusic(kReelSound, true, false);
    // Steps needed by the two later reels. With 6 and 2 this is 24, so the spin ends at count 30.
    _totalInterval = TargetCount * Interval * 2;
    // Guards a template with a zero spin length against a division by zero.
    const int perReel = std::max(1, TargetCount * Interval);
    int s = 0;
    _valueIndex = -1;
    for (;;) {
        if (_count >= TargetCount + _totalInterval) {
            MusicUtil::Instance()->StopTargetEffectMusic(kReelSound);
            EndTurn();
            co_return;
        }
        _time = _timeTarget;
        // Must come before the move. Two steps remain for reel 0, and its pay-line cell is in the
        // bottom row: this step wraps it to the top with the result already fixed, the next brings
        // it to the middle.
        Result();
        // The first reel still turning. With 6 and 2, counts 6 to 17 give 1 and 18 to 29 give 2,
        // so reel 0 rests from 6 on and reel 1 from 18.
        if (_count >= TargetCount)
            s = (_count - TargetCount) / perReel + 1;
        for (int x = s; x < kReels; ++x) {
            for (int y = 0; y < kRows; ++y) {
                // Only the first pass winds up, slowly; all later ones run down.
                if (_valueIndex == -1) {
                    _time = 0.5f;
                    Up(x, y, _time);
                } else {
                    Down(x, y, _time);
                }
            }
        }
        // The wind-up took one row back, so the count drops by one overall (minus 2, plus 1). From
        // idle phase 2 reel 0 then steps down at counts 1 to 5: 2 - 1 + 5 = 6 rows, two full
        // turns. Changed lengths stay aligned only if TargetCount is a multiple of 3.
        if (_valueIndex == -1) {
            _valueIndex = s;
            _count -= 2;
        }
        ++_count;
        co_await engine::Wait(_time);
        Process(s);
    }
}

SlotMachine::Spin SlotMachine::DrawSpin(int symbols, bool infallible) {
    Spin spin;
    // Rolls 61 to 99 win (39 in 100), 31 to 60 are near misses (30) and 0 to 30 plain losses (31).
    // The roll is made even when the win is forced.
    const int a = engine::Random::Range(0, 100);
    if (a > kWinAbove || infallible) {
        spin.prize = true;
        spin.symbol = engine::Random::Range(0, symbols);
        spin.line.assign(static_cast<size_t>(kReels), spin.symbol);
        return spin;
    }
    spin.line = GameTool::RandomTheNum(symbols);
    // Two equal symbols on the line: a near miss.
    if (a > kNearMissAbove && spin.line.size() >= 2) {
        // A shuffled 4, 2, 0 becomes 2, 2, 0: the third symbol still differs, so it cannot pass
        // for a win.
        spin.line[0] = spin.line[1];
        spin.nearMiss = true;
    }
    return spin;
}

void SlotMachine::Result() {
    if (_count != TargetCount - 2)
        return;
    const int symbols = static_cast<int>(Awards.size());
    const Spin spin = DrawSpin(symbols, _infallible);
    _isPrize = spin.prize;
    if (spin.prize) {
        // A forced win is used up by the draw that grants it.
        _infallible = false;
        _spinIndex = spin.symbol;
        // With no symbols there is nothing to index; the win itself is already recorded.
        if (symbols == 0)
            return;
    }
    // A losing line lists all symbols, but only the first three have a cell.
    for (size_t i = 0; i < spin.line.size() && i < _imgTargets.size() && i < kReels; ++i)
        if (SlotMachineTarget* cell = _imgTargets[i].Get())
            cell->SetImg(Awards[static_cast<size_t>(spin.line[i])]);
}

// The caller has already changed the cell's Y, so this is the new row's height. Only y is
// animated.
void SlotMachine::MoveToRow(SlotMachineTarget* cell, float time) {
    engine::Transform* t = cell->transform();
    // The previous row move ends where this one starts.
    engine::TransformTweens::Kill(t, true);
    engine::TransformTweens::LocalMoveY(t, _Points[cell->X][cell->Y].Pos.y, time)
        .SetEase(engine::Ease::Linear);
}

void SlotMachine::JumpToRow(SlotMachineTarget* cell) {
    engine::Transform* t = cell->transform();
    // The old move is dropped unfinished because the position is set outright below; left running,
    // it would drag the cell away again.
    engine::TransformTweens::Kill(t, false);
    const glm::vec2 rest = _Points[cell->X][cell->Y].Pos;
    t->SetLocalPosition(glm::vec3(rest.x, rest.y, t->localPosition().z));
}

void SlotMachine::Down(int x, int y, float time) {
    SlotMachineTarget* cell = Cell(x, y);
    if (!cell)
        return;
    if (cell->Y < kRows - 1) {
        ++cell->Y;
        MoveToRow(cell, time);
    } else {
        // Wrapping jumps instead of sliding, so the cell does not cross the window backwards, and
        // it comes in with a new symbol.
        cell->Y = 0;
        JumpToRow(cell);
        RefreshImg(cell);
    }
}

void SlotMachine::Up(int x, int y, float time) {
    SlotMachineTarget* cell = Cell(x, y);
    if (!cell)
        return;
    if (cell->Y > 0) {
        --cell->Y;
        MoveToRow(cell, time);
    } else {
        cell->Y = kRows - 1;
        JumpToRow(cell);
        RefreshImg(cell);
    }
}

void SlotMachine::RefreshImg(SlotMachineTarget* cell) {
    if (!cell || Awards.empty())
        return;
    const int i = engine::Random::Range(0, static_cast<int>(Awards.size()));
    cell->RefreshImg(Awards[static_cast<size_t>(i)]);
}

// Only lifts the hold: the result stays visible until each cell next wraps.
void SlotMachine::EndTurn() {
    for (auto& ref : _imgTargets)
        if (SlotMachineTarget* cell = ref.Get())
            cell->SetIsRefreshImg(false);
}

SlotMachineTarget* SlotMachine::Cell(int x, int y) const {
    if (x < 0 || x >= kReels || y < 0 || y >= kRows)
        return nullptr;
    return _targets[static_cast<size_t>(x)][static_cast<size_t>(y)].Get();
}

// Searches by current row, whereas Cell goes by starting slot. A reel out of range finds no cell
// and gives null.
SlotMachineTarget* SlotMachine::CellAt(int reel, int row) const {
    for (int y = 0; y < kRows; ++y)
        if (SlotMachineTarget* cell = Cell(reel, y); cell && cell->Y == row)
            return cell;
    return nullptr;
}

// Before the grid is built there are no pay-line cells, so all three entries are kNoSymbol.
std::array<SymbolSprite, SlotMachine::kReels> SlotMachine::PayLine() const {
    std::array<SymbolSprite, kReels> line{kNoSymbol, kNoSymbol, kNoSymbol};
    for (size_t i = 0; i < _imgTargets.size() && i < line.size(); ++i)
        if (SlotMachineTarget* cell = _imgTargets[i].Get())
            line[i] = cell->Sprite();
    return line;
}

glm::vec2 SlotMachine::RestPosition(int reel, int row) const {
    if (reel < 0 || reel >= kReels || row < 0 || row >= kRows)
        return glm::vec2(0.f);
    return _Points[static_cast<size_t>(reel)][static_cast<size_t>(row)].Pos;
}

}  // namespace arcade
