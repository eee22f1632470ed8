#include "game/board/Vo_ChipSpinWheel.h"

#include "framework/MusicUtil.h"
#include "game/state/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"

void Vo_ChipSpinWheel::CoinCatcher() {
    Vo_GameMgr::Instance()->AddSpinWheelCount(1, transform()->position(), true);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("chip_collect", false, false);
    // TODO(Vo_DetailQuestPanel): AddQuest(11) counts this win for the daily quest.
}

void Vo_ChipSpinWheel::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_ChipSpinWheel", this);
}
