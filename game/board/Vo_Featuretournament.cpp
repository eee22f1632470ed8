#include "game/board/Vo_Featuretournament.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"

void Vo_Featuretournament::CoinCatcher() {
    engine::Log::Debug("Featuretournament");
    Vo_GameMgr::Instance()->AddPropCount(engine::Random::Range(0, 3), 1);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("collection_show", false, false);
}

void Vo_Featuretournament::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_Featuretournament", this);
}
