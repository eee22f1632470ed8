#pragma once

#include "game/board/Vo_CoinDeath.h"

// A front volume: a piece that falls in is won (plus one experience point and
// the reward effect).
class Vo_CoinCatcher : public Vo_CoinDeath {
public:
    void TriggerCoin(Vo_Coin* coin) override;

protected:
    bool Wins() const override { return true; }
};
