#include "game/board/BonusPiece.h"

#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"

void BonusPiece::CoinCatcher() {
    GameSession::Instance()->AddCoin(2, transform()->position(), MeterSource::Features);
    DailyQuest::Count(0);
}

void BonusPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureBonus", this);
}
