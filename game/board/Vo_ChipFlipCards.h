#pragma once

#include "game/board/Vo_Coin.h"

// A flip-card chip: one flip-card ticket.
class Vo_ChipFlipCards : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
