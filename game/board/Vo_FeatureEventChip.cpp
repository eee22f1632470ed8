#include "game/board/Vo_FeatureEventChip.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureEventChip::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCash(1.f, transform()->position(), "Vo_Cash2ChipAnim", 0.1f);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coinrush", false, false);
}

void Vo_FeatureEventChip::EnqueueSelf() {
    TimedEffect::ShowOnHud("Cash", glm::vec3(transform()->position().x, -1.25f, -100.f));
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureEventChip", this);
}
