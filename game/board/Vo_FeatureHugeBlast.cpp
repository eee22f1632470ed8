#include "game/board/Vo_FeatureHugeBlast.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureHugeBlast::CoinCatcher() {
    Vo_GameMgr::Instance()->Bonus2XCoin();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_coinsdrop_02", false, false);
}

void Vo_FeatureHugeBlast::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureHugeBlast", this);
}
