#include "game/board/WallPiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TrayCabinet.h"
#include "game/rules/DailyQuest.h"

void WallPiece::CoinCatcher() {
    if (auto* cabinet = arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false))
        cabinet->WALL();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_collect", false, false);
    DailyQuest::Count(3);
}

void WallPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureWall", this);
}
