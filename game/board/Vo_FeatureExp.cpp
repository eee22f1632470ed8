#include "game/board/Vo_FeatureExp.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/rules/DailyQuest.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureExp::CoinCatcher() {
    Vo_GameMgr::Instance()->AddXP(50.f);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_box_exp_up", false, false);
    DailyQuest::Count(1);
}

void Vo_FeatureExp::EnqueueSelf() {
    TimedEffect::ShowOnHud("Xp", glm::vec3(transform()->position().x, -1.5f, -100.f));
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureExp", this);
}
