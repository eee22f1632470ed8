#include "game/board/Vo_FeatureBigCoinChip.h"

#include "game/board/Vo_CreateGold.h"
#include "game/state/PoolMgr.h"

void Vo_FeatureBigCoinChip::CoinCatcher() {
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        spawner->CreateFeatureBigCoin();
    // TODO(Vo_DetailQuestPanel): AddQuest(12) counts this win for the daily quest.
}

void Vo_FeatureBigCoinChip::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureBigCoinChip", this);
}
