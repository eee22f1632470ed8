#include "game/board/JackpotPiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TrayCabinet.h"
#include "game/rules/DailyQuest.h"

void JackpotPiece::CoinCatcher() {
    if (auto* cabinet = arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false))
        cabinet->WIDENBOX();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_jackpot_popup_02", false, false);
    DailyQuest::Count(4);
}

void JackpotPiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureJackpot", this);
}
