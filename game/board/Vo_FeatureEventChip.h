#pragma once

#include "game/board/Vo_Coin.h"

// An event chip: one flight worth 0.1 cash.
class Vo_FeatureEventChip : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
