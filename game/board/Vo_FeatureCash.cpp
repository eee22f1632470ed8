#include "game/board/Vo_FeatureCash.h"

#include "game/board/TimedEffect.h"
#include "game/state/PoolMgr.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureCash::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCash(1.f, transform()->position(), "Vo_CashChipAnim", 1.f);
    // TODO(Vo_DetailQuestPanel): AddQuest(2) counts this win for the daily quest.
}

void Vo_FeatureCash::EnqueueSelf() {
    TimedEffect::ShowOnHud("Cash", glm::vec3(transform()->position().x, -1.25f, -100.f));
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureCash", this);
}
