#pragma once

#include "game/board/CoinChipAnim.h"

// A cash chip: it punches its scale when handed out and returns to its pool
// as soon as it lands.
class CashChipAnim : public arcade::CoinChipAnim {
public:
    void PoolAwake() override { _randomRange = 1.f; }
    void Initialize() override;
    void Finish() override { EnqueueSelf(); }
};
