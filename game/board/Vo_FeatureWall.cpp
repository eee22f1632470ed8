/*
 * A win raises the walls through the machine's WALL and counts 3 for the quests; without a machine
 * the sound and the count still happen.
 */
#include "game/board/Vo_FeatureWall.h"

#include "framework/MusicUtil.h"
#include "game/board/Vo_CasinoMachine.h"
#include "game/state/PoolMgr.h"
#include "screens/progression/Vo_DetailQuestPanel.h"

void Vo_FeatureWall::CoinCatcher() {
    if (auto* cabinet = Zorl::PoolMgr::GetPoolPre<Vo_CasinoMachine>(nullptr, false))
        cabinet->WALL();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_collect", false, false);
    Vo_DetailQuestPanel::Count(3);
}

void Vo_FeatureWall::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureWall", this);
}
