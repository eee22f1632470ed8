#pragma once

#include "game/board/CoinChipAnim.h"

// The reward pages' coin flights (fifteen at a time); back to the pool on landing.
class PageCoinChipAnim : public arcade::CoinChipAnim {
public:
    void PoolAwake() override { _randomRange = 2.f; }
    void Finish() override { EnqueueSelf(); }
};
