#pragma once

#include "game/board/Vo_Coin.h"

// A scratch-card chip: one ticket flies to the menu button.
class Vo_ChipScratchCard : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
