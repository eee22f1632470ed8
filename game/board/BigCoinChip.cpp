#include "game/board/BigCoinChip.h"

#include "framework/PoolMgr.h"
#include "game/board/TraySpawner.h"
#include "game/rules/DailyQuest.h"

void BigCoinChip::CoinCatcher() {
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->CreateFeatureBigCoin();
    DailyQuest::Count(12);
}

void BigCoinChip::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureBigCoinChip", this);
}
