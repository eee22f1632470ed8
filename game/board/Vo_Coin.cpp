#include "game/board/Vo_Coin.h"

#include "engine/core/Random.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/CoinRotation.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/GameScreens.h"
#include "game/state/Vo_GameMgr.h"

void Vo_Coin::PoolAwake() {
    PoolBase::PoolAwake();
    _rb = engine::Ref<engine::Rigidbody>(gameObject()->GetComponent<engine::Rigidbody>());
    Zorl::PoolMgr::GetPoolPre<Vo_CreateGold>(nullptr, false)->AddRb(_rb.Get());
    _isEffectMusic = true;
    if (engine::Collider* c = collider())
        ownMaterial_ = c->materialName();
}

void Vo_Coin::Des() {
    // A lock belongs to a stack on the tray; the release check only sees
    // pieces on it, so a piece leaving locked would come back locked.
    for (auto* lock : gameObject()->GetComponents<CoinRotation>())
        engine::World::Main().DestroyComponentNow(lock);
    if (engine::Rigidbody* body = _rb.Get())
        body->SetConstraints(glm::bvec3(false), glm::bvec3(false));
    // A restored piece may carry the high-friction material, which must not follow it into its
    // next use.
    if (engine::Collider* c = collider(); c && c->materialName() != ownMaterial_)
        c->SetMaterial(ownMaterial_);
    PoolBase::Des();
}

void Vo_Coin::Initialize() {
    transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (engine::Rigidbody* body = _rb.Get()) {
        // Both velocities are overwritten so a reused piece keeps no motion from its last fall.
        body->SetVelocity(glm::vec3(0.f, -5.f, 0.f));
        body->SetAngularVelocity(glm::vec3(0.f));
    }
}

engine::Collider* Vo_Coin::collider() const {
    return gameObject()->GetComponent<engine::Collider>();
}

void Vo_Coin::OnCollisionEnter(const engine::Collision&) {
    // True means the sound is spent or was not armed, so one arming gives one clip however often
    // the piece bounces.
    if (_isEffectMusic)
        return;
    _isEffectMusic = true;
    Zorl::MusicUtil::Instance()->PlayEffectMusic(PlayEffectMusic, false, false);
}

void Vo_Coin::SetPos(const glm::vec3& position) {
    transform()->SetPosition(position);
}

void Vo_Coin::CoinCatcher() {
    Vo_GameMgr::Instance()->AddCoin(1, transform()->position(), MeterSource::Front);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("dropcoin", false, false);
}

void Vo_Coin::EnqueueSelf() {
    // The burst comes first because it reads the position while the piece is still on the board.
    CoinDesUI();
    Zorl::PoolMgr::EnqueuePoolPre("Vo_Coin", this);
}

void Vo_Coin::CoinDesUI() {
    if (engine::Random::Range(0, 3) == 2)
        CoinDesAnimUI();
}

void Vo_Coin::CoinDesAnimUI() {
    const int a = engine::Random::Range(0, 101);
    const char* effect = a < 60 ? "CoinWall" : (a < 85 ? "CoinShower" : "HugeBlast");
    engine::Transform* parent = GameScreens::Get().FlightParent();
    if (Zorl::PoolBase* e = Zorl::PoolMgr::GetPoolPre(effect, parent, true))
        e->transform()->SetPosition(glm::vec3(transform()->position().x, -1.5f, -100.f));
}
