#include "game/board/PowerUpPiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"

void PowerUpPiece::CoinCatcher() {
    GameSession::Instance()->PowerUp();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coinattack", false, false);
    DailyQuest::Count(8);
}

void PowerUpPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeaturePowerUp", this);
}
