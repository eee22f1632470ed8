#pragma once

#include "game/board/Vo_Coin.h"

// A jackpot piece: the cabinet's box widens for a time.
class Vo_FeatureJackpot : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
