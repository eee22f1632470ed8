#pragma once

#include "game/board/Vo_Coin.h"

// A spin-wheel chip: one ticket flies to the menu button.
class Vo_ChipSpinWheel : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
