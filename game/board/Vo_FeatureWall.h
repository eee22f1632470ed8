#pragma once

#include "game/board/Vo_Coin.h"

// A wall piece: the cabinet's walls rise for a time.
class Vo_FeatureWall : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
