#pragma once

#include "game/board/Vo_Coin.h"

// A big-coin chip: the big coin drops onto the tray.
class Vo_FeatureBigCoinChip : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
