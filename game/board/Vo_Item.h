#pragma once

#include "game/board/Vo_Coin.h"

// A quest item on the tray; winning it counts item `Index` for the quests. It
// is made from an item template, not pooled, and is destroyed when it leaves.
class Vo_Item : public Vo_Coin {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
