#include "game/board/CoinBag.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TraySpawner.h"
#include "game/rules/DailyQuest.h"

void CoinBag::CoinCatcher() {
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->CreateCoinBag();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_coinsdrop_02", false, false);
    DailyQuest::Count(5);
}

void CoinBag::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureCoinBag", this);
}
