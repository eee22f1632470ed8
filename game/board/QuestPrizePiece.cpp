#include "game/board/QuestPrizePiece.h"

#include "engine/core/Log.h"
#include "framework/PoolMgr.h"
#include "game/board/TraySpawner.h"
#include "game/rules/DailyQuest.h"

void QuestPrizePiece::CoinCatcher() {
    engine::Log::Debug("FeaturePrize");
    // The item's appearance plays its own sound.
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->CreateItem(-1, true);
    DailyQuest::Count(6);
}

void QuestPrizePiece::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeaturePrize", this);
}
