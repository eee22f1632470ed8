#include "game/board/Vo_FeaturePowerUp.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeaturePowerUp::CoinCatcher() {
    Vo_GameMgr::Instance()->PowerUp();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coinattack", false, false);
    DailyQuest::Count(8);
}

void Vo_FeaturePowerUp::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeaturePowerUp", this);
}
