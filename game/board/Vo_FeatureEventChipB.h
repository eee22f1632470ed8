#pragma once

#include "game/board/Vo_Coin.h"

// An event chip of the second kind; winning it only logs.
class Vo_FeatureEventChipB : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
