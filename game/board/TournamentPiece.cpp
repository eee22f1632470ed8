#include "game/board/TournamentPiece.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/state/GameSession.h"

void TournamentPiece::CoinCatcher() {
    engine::Log::Debug("Featuretournament");
    GameSession::Instance()->AddPropCount(engine::Random::Range(0, 3), 1);
    arcade::MusicUtil::Instance()->PlayEffectMusic("collection_show", false, false);
}

void TournamentPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_Featuretournament", this);
}
