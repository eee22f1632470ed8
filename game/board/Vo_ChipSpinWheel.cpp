#include "game/board/Vo_ChipSpinWheel.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/Vo_GameMgr.h"

void Vo_ChipSpinWheel::CoinCatcher() {
    Vo_GameMgr::Instance()->AddSpinWheelCount(1, transform()->position(), true);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("chip_collect", false, false);
    DailyQuest::Count(11);
}

// The pool name must be this chip's own; the base version would file it among the plain coins.
void Vo_ChipSpinWheel::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_ChipSpinWheel", this);
}
