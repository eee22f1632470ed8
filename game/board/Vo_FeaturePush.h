#pragma once

#include "game/board/Vo_Coin.h"

// A push piece: the pusher sweeps the whole tray once.
class Vo_FeaturePush : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
