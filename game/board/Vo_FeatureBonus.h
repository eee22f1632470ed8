#pragma once

#include "game/board/Vo_Coin.h"

// A bonus piece: two coins.
class Vo_FeatureBonus : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
