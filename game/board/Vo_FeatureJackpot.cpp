#include "game/board/Vo_FeatureJackpot.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/Vo_CasinoMachine.h"
#include "game/rules/DailyQuest.h"

void Vo_FeatureJackpot::CoinCatcher() {
    if (auto* cabinet = Zorl::PoolMgr::GetPoolPre<Vo_CasinoMachine>(nullptr, false))
        cabinet->WIDENBOX();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_jackpot_popup_02", false, false);
    DailyQuest::Count(4);
}

void Vo_FeatureJackpot::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureJackpot", this);
}
