#pragma once

#include "game/board/Vo_Coin.h"

// A huge-blast piece: winnings count double for a time.
class Vo_FeatureHugeBlast : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
