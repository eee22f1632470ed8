#include "game/board/Vo_FeatureMegaDozer.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/Vo_PushGoldWall.h"
#include "game/rules/DailyQuest.h"

void Vo_FeatureMegaDozer::CoinCatcher() {
    if (auto* pusher = Zorl::PoolMgr::GetPoolPre<Vo_PushGoldWall>(nullptr, false))
        pusher->FeatureMegaDozer();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coinattack", false, false);
    DailyQuest::Count(13);
}

void Vo_FeatureMegaDozer::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureMegaDozer", this);
}
