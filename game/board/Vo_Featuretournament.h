#pragma once

#include "game/board/Vo_Coin.h"

// A tournament piece: one prop of a random kind.
class Vo_Featuretournament : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
