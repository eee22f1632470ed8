#include "game/board/Vo_ChipScratchCard.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/Vo_GameMgr.h"

void Vo_ChipScratchCard::CoinCatcher() {
    Vo_GameMgr::Instance()->AddScratchCardCount(1, transform()->position(), true);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("chip_collect", false, false);
    DailyQuest::Count(10);
}

// Replaces the base return, so the chip goes to its own pool and CoinDesUI is not called.
void Vo_ChipScratchCard::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_ChipScratchCard", this);
}
