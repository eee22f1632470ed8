#include "game/board/Vo_FeatureCash.h"

#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/rules/DailyQuest.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureCash::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCash(1.f, transform()->position(), "Vo_CashChipAnim", 1.f);
    DailyQuest::Count(2);
}

void Vo_FeatureCash::EnqueueSelf() {
    TimedEffect::ShowOnHud("Cash", glm::vec3(transform()->position().x, -1.25f, -100.f));
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureCash", this);
}
