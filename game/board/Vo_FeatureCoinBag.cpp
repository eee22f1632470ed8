#include "game/board/Vo_FeatureCoinBag.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/Vo_CreateGold.h"
#include "game/rules/DailyQuest.h"

void Vo_FeatureCoinBag::CoinCatcher() {
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        spawner->CreateCoinBag();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_coinsdrop_02", false, false);
    DailyQuest::Count(5);
}

void Vo_FeatureCoinBag::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureCoinBag", this);
}
