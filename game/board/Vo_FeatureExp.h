#pragma once

#include "game/board/Vo_Coin.h"

// An experience piece: 50 experience points.
class Vo_FeatureExp : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
