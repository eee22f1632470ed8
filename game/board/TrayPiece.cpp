#include "game/board/TrayPiece.h"

#include "engine/core/Random.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/CoinRotation.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"

void TrayPiece::PoolAwake() {
    PoolBase::PoolAwake();
    _rb = engine::Ref<engine::Rigidbody>(gameObject()->GetComponent<engine::Rigidbody>());
    arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false)->AddRb(_rb.Get());
    _isEffectMusic = true;
    if (engine::Collider* c = collider())
        ownMaterial_ = c->materialName();
}

void TrayPiece::Des() {
    // A lock belongs to a stack on the tray; the release check only sees
    // pieces on it, so a piece leaving locked would come back locked.
    for (auto* lock : gameObject()->GetComponents<CoinRotation>())
        engine::World::Main().DestroyComponentNow(lock);
    if (engine::Rigidbody* body = _rb.Get())
        body->SetConstraints(glm::bvec3(false), glm::bvec3(false));
    if (engine::Collider* c = collider(); c && c->materialName() != ownMaterial_)
        c->SetMaterial(ownMaterial_);
    PoolBase::Des();
}

void TrayPiece::Initialize() {
    transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (engine::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(glm::vec3(0.f, -5.f, 0.f));
        body->SetAngularVelocity(glm::vec3(0.f));
    }
}

engine::Collider* TrayPiece::collider() const {
    return gameObject()->GetComponent<engine::Collider>();
}

void TrayPiece::OnCollisionEnter(const engine::Collision&) {
    if (_isEffectMusic)
        return;
    _isEffectMusic = true;
    arcade::MusicUtil::Instance()->PlayEffectMusic(PlayEffectMusic, false, false);
}

void TrayPiece::SetPos(const glm::vec3& position) {
    transform()->SetPosition(position);
}

void TrayPiece::CoinCatcher() {
    GameSession::Instance()->AddCoin(1, transform()->position(), MeterSource::Front);
    arcade::MusicUtil::Instance()->PlayEffectMusic("dropcoin", false, false);
}

void TrayPiece::EnqueueSelf() {
    CoinDesUI();
    arcade::PoolMgr::EnqueuePoolPre("Vo_Coin", this);
}

void TrayPiece::CoinDesUI() {
    if (engine::Random::Range(0, 3) == 2)
        CoinDesAnimUI();
}

void TrayPiece::CoinDesAnimUI() {
    const int a = engine::Random::Range(0, 101);
    const char* effect = a < 60 ? "CoinWall" : (a < 85 ? "CoinShower" : "HugeBlast");
    engine::Transform* parent = GameScreens::Get().FlightParent();
    if (arcade::PoolBase* e = arcade::PoolMgr::GetPoolPre(effect, parent, true))
        e->transform()->SetPosition(glm::vec3(transform()->position().x, -1.5f, -100.f));
}
