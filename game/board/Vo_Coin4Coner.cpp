#include "game/board/Vo_Coin4Coner.h"

#include "framework/PoolMgr.h"

void Vo_Coin4Coner::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_Coin4Coner", this);
}
