#include "game/board/PushPiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/PusherPlate.h"
#include "game/rules/DailyQuest.h"

void PushPiece::CoinCatcher() {
    if (auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false))
        pusher->PushAll(nullptr);
    arcade::MusicUtil::Instance()->PlayEffectMusic("cointower", false, false);
    DailyQuest::Count(7);
}

void PushPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeaturePush", this);
}
