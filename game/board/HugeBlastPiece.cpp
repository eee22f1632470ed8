#include "game/board/HugeBlastPiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/state/GameSession.h"

void HugeBlastPiece::CoinCatcher() {
    GameSession::Instance()->Bonus2XCoin();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_coinsdrop_02", false, false);
}

void HugeBlastPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureHugeBlast", this);
}
