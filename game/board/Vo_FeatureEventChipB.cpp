#include "game/board/Vo_FeatureEventChipB.h"

#include "engine/core/Log.h"
#include "framework/PoolMgr.h"

void Vo_FeatureEventChipB::CoinCatcher() {
    engine::Log::Debug("FeatureEventChipB");
}

void Vo_FeatureEventChipB::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureEventChipB", this);
}
