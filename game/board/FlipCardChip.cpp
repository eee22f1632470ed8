#include "game/board/FlipCardChip.h"

#include <cstdint>
#include <limits>

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"

void FlipCardChip::CoinCatcher() {
    GameSave& info = *GameSession::Instance()->Info;
    // A count already at its end stays there rather than wrapping negative.
    if (info.FlipCardCount < std::numeric_limits<int32_t>::max())
        info.FlipCardCount += 1;
    info.Save();
    GameScreens::Get().OpenFlipCards();
    arcade::MusicUtil::Instance()->PlayEffectMusic("flip_card", false, false);
    DailyQuest::Count(9);
}

void FlipCardChip::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_ChipFlipCards", this);
}
