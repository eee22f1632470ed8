#include "game/board/Vo_FeaturePrize.h"

#include "engine/core/Log.h"
#include "framework/PoolMgr.h"
#include "game/board/Vo_CreateGold.h"
#include "game/rules/DailyQuest.h"

void Vo_FeaturePrize::CoinCatcher() {
    engine::Log::Debug("FeaturePrize");
    // The item's appearance plays its own sound.
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        spawner->CreateItem(-1, true);
    DailyQuest::Count(6);
}

void Vo_FeaturePrize::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeaturePrize", this);
}
