#pragma once

#include "game/board/Vo_Coin.h"

// A mega-dozer piece: the pusher strokes faster for a time.
class Vo_FeatureMegaDozer : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
