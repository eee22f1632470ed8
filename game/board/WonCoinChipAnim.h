#pragma once

#include "game/board/CoinChipAnim.h"

// A coin won on the board flying to the coin counter; it lingers 2 s after
// landing so its trail can fade.
class WonCoinChipAnim : public arcade::CoinChipAnim {
public:
    void PoolAwake() override { _randomRange = 1.f; }
    void Finish() override;
};
