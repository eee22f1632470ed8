#include "game/board/SpinWheelChip.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"

void SpinWheelChip::CoinCatcher() {
    GameSession::Instance()->AddSpinWheelCount(1, transform()->position(), true);
    arcade::MusicUtil::Instance()->PlayEffectMusic("chip_collect", false, false);
    DailyQuest::Count(11);
}

void SpinWheelChip::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_ChipSpinWheel", this);
}
