#pragma once

#include "game/board/Vo_Coin.h"

// A prize piece: a random quest item appears on the tray.
class Vo_FeaturePrize : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
