#pragma once

#include "game/board/Vo_Coin.h"

// The corner coin: wins like a plain coin, leaves without a burst.
class Vo_Coin4Coner : public Vo_Coin {
public:
    void EnqueueSelf() override;
};
