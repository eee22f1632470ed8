#include "game/board/Vo_FeaturePush.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/Vo_PushGoldWall.h"
#include "game/rules/DailyQuest.h"

void Vo_FeaturePush::CoinCatcher() {
    if (auto* pusher = Zorl::PoolMgr::GetPoolPre<Vo_PushGoldWall>(nullptr, false))
        pusher->PushAll(nullptr);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("cointower", false, false);
    DailyQuest::Count(7);
}

void Vo_FeaturePush::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeaturePush", this);
}
