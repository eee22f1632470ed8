#include "game/board/CashPiece.h"

#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"

void CashPiece::CoinCatcher() {
    GameSession::Instance()->AddCash(1.f, transform()->position(), "Vo_CashChipAnim", 1.f);
    DailyQuest::Count(2);
}

void CashPiece::EnqueueSelf() {
    TimedEffect::ShowOnHud("Cash", glm::vec3(transform()->position().x, -1.25f, -100.f));
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureCash", this);
}
