#include "game/board/Vo_FeatureWall.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/Vo_CasinoMachine.h"
#include "game/rules/DailyQuest.h"

void Vo_FeatureWall::CoinCatcher() {
    if (auto* cabinet = Zorl::PoolMgr::GetPoolPre<Vo_CasinoMachine>(nullptr, false))
        cabinet->WALL();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_collect", false, false);
    DailyQuest::Count(3);
}

void Vo_FeatureWall::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureWall", this);
}
