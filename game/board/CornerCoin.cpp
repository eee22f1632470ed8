#include "game/board/CornerCoin.h"

#include "framework/PoolMgr.h"

void CornerCoin::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_Coin4Coner", this);
}
