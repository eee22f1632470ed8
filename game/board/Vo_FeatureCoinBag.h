#pragma once

#include "game/board/Vo_Coin.h"

// A coin bag: ten coins dropped at the back of the tray.
class Vo_FeatureCoinBag : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
