#include "game/board/Vo_FeatureBigCoinChip.h"

#include "framework/PoolMgr.h"
#include "game/board/Vo_CreateGold.h"
#include "game/rules/DailyQuest.h"

void Vo_FeatureBigCoinChip::CoinCatcher() {
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        spawner->CreateFeatureBigCoin();
    DailyQuest::Count(12);
}

void Vo_FeatureBigCoinChip::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureBigCoinChip", this);
}
