#include "game/board/Vo_FeatureBonus.h"

#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureBonus::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCoin(2, transform()->position(), MeterSource::Features);
    DailyQuest::Count(0);
}

void Vo_FeatureBonus::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureBonus", this);
}
