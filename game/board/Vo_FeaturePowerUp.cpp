/*
 * Passes the win to the game manager's PowerUp, then plays a sound and counts quest entry 8; the
 * piece holds no state of its own.
 */
#include "game/board/Vo_FeaturePowerUp.h"

#include "framework/MusicUtil.h"
#include "game/state/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"
#include "screens/progression/Vo_DetailQuestPanel.h"

void Vo_FeaturePowerUp::CoinCatcher() {
    Vo_GameMgr::Instance()->PowerUp();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coinattack", false, false);
    Vo_DetailQuestPanel::Count(8);
}

void Vo_FeaturePowerUp::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeaturePowerUp", this);
}
