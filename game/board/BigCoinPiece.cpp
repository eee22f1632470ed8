#include "game/board/BigCoinPiece.h"

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"

void BigCoinPiece::PoolAwake() {
    TrayPiece::PoolAwake();
    if (engine::Transform* trail = transform()->Find("Trail"))
        _trail = engine::Ref<engine::GameObject>(trail->gameObject());
}

void BigCoinPiece::Initialize() {
    TrayPiece::Initialize();
    isCollision = false;
    if (engine::GameObject* trail = _trail.Get())
        trail->SetActive(true);
    arcade::MusicUtil::Instance()->PlayEffectMusic("bigcoin_fall", false, false);
}

void BigCoinPiece::OnCollisionEnter(const engine::Collision&) {
    if (isCollision)
        return;
    isCollision = true;
    if (engine::GameObject* trail = _trail.Get())
        trail->SetActive(false);
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->FeatureBigCoinShake();
    arcade::MusicUtil::Instance()->PlayEffectMusic("bigcoin_hit", false, false);
}

void BigCoinPiece::CoinCatcher() {
    GameSession::Instance()->AddCoin(10, transform()->position(), MeterSource::Features);
}

void BigCoinPiece::EnqueueSelf() {
    TimedEffect::ShowOnHud("MegaCoin", glm::vec3(transform()->position().x, -1.5f, -100.f));
    arcade::PoolMgr::EnqueuePoolPre("Vo_FeatureBigCoin", this);
}
