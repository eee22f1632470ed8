#include "game/board/Vo_FeatureBigCoin.h"

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/Vo_GameMgr.h"

void Vo_FeatureBigCoin::PoolAwake() {
    Vo_Coin::PoolAwake();
    if (engine::Transform* trail = transform()->Find("Trail"))
        _trail = engine::Ref<engine::GameObject>(trail->gameObject());
}

void Vo_FeatureBigCoin::Initialize() {
    Vo_Coin::Initialize();
    // Cleared on each Initialize because a reused piece still holds true from its last landing.
    isCollision = false;
    if (engine::GameObject* trail = _trail.Get())
        trail->SetActive(true);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("bigcoin_fall", false, false);
}

void Vo_FeatureBigCoin::OnCollisionEnter(const engine::Collision&) {
    // Later contacts, such as rolling over other coins, must not repeat the shake and sound.
    if (isCollision)
        return;
    isCollision = true;
    if (engine::GameObject* trail = _trail.Get())
        trail->SetActive(false);
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        spawner->FeatureBigCoinShake();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("bigcoin_hit", false, false);
}

void Vo_FeatureBigCoin::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCoin(10, transform()->position(), MeterSource::Features);
}

void Vo_FeatureBigCoin::EnqueueSelf() {
    // Only x follows the piece, and it is read before the pool takes the piece back.
    TimedEffect::ShowOnHud("MegaCoin", glm::vec3(transform()->position().x, -1.5f, -100.f));
    Zorl::PoolMgr::EnqueuePoolPre("Vo_FeatureBigCoin", this);
}
