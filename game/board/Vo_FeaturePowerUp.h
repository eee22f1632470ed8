#pragma once

#include "game/board/Vo_Coin.h"

// A power-up piece: the prop charge fills at once.
class Vo_FeaturePowerUp : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
