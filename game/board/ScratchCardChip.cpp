#include "game/board/ScratchCardChip.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"

void ScratchCardChip::CoinCatcher() {
    GameSession::Instance()->AddScratchCardCount(1, transform()->position(), true);
    arcade::MusicUtil::Instance()->PlayEffectMusic("chip_collect", false, false);
    DailyQuest::Count(10);
}

void ScratchCardChip::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_ChipScratchCard", this);
}
