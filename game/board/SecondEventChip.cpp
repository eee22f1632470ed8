#include "game/board/SecondEventChip.h"

#include "engine/core/Log.h"
#include "framework/PoolMgr.h"

void SecondEventChip::CoinCatcher() {
    engine::Log::Debug("FeatureEventChipB");
}

void SecondEventChip::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureEventChipB", this);
}
