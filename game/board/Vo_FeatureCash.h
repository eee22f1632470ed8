#pragma once

#include "game/board/Vo_Coin.h"

// A cash piece: one flight worth 1 cash.
class Vo_FeatureCash : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
