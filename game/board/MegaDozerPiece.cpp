#include "game/board/MegaDozerPiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/PusherPlate.h"
#include "game/rules/DailyQuest.h"

void MegaDozerPiece::CoinCatcher() {
    if (auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false))
        pusher->FeatureMegaDozer();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coinattack", false, false);
    DailyQuest::Count(13);
}

void MegaDozerPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureMegaDozer", this);
}
