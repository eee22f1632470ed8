#include "game/board/ExperiencePiece.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"

void ExperiencePiece::CoinCatcher() {
    GameSession::Instance()->AddXP(50.f);
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_box_exp_up", false, false);
    DailyQuest::Count(1);
}

void ExperiencePiece::EnqueueSelf() {
    TimedEffect::ShowOnHud("Xp", glm::vec3(transform()->position().x, -1.5f, -100.f));
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureExp", this);
}
