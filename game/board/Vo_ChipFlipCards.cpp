#include "game/board/Vo_ChipFlipCards.h"

#include "framework/MusicUtil.h"
#include "game/state/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"
#include "screens/progression/Vo_DetailQuestPanel.h"

void Vo_ChipFlipCards::CoinCatcher() {
    Vo_SaveInfo& info = *Vo_GameMgr::Instance()->Info;
    info.FlipCardCount += 1;
    info.Save();
    // TODO(Vo_CardPanel): show the flip-card page unless it is already open.
    Zorl::MusicUtil::Instance()->PlayEffectMusic("flip_card", false, false);
    Vo_DetailQuestPanel::Count(9);
}

void Vo_ChipFlipCards::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_ChipFlipCards", this);
}
