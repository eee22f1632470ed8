#include "game/board/EventChip.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/state/GameSession.h"

void EventChip::CoinCatcher() {
    GameSession::Instance()->AddCash(1.f, transform()->position(), "Vo_Cash2ChipAnim", 0.1f);
    arcade::MusicUtil::Instance()->PlayEffectMusic("coinrush", false, false);
}

void EventChip::EnqueueSelf() {
    TimedEffect::ShowOnHud("Cash", glm::vec3(transform()->position().x, -1.25f, -100.f));
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureEventChip", this);
}
