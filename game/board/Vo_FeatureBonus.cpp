#include "game/board/Vo_FeatureBonus.h"

#include "game/state/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureBonus::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCoin(2, transform()->position());
    // TODO(Vo_DetailQuestPanel): AddQuest(0) counts this win for the daily quest.
}

void Vo_FeatureBonus::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureBonus", this);
}
