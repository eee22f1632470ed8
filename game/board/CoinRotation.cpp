#include "game/board/CoinRotation.h"

#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/board/TrayPiece.h"

void CoinRotation::OnDestroy() {
    if (auto* coin = gameObject()->GetComponent<TrayPiece>())
        coin->AddLock(-1);
}

void CoinRotation::Awake() {
    if (auto* coin = gameObject()->GetComponent<TrayPiece>())
        coin->AddLock(1);
    coinrb = engine::Ref<engine::Rigidbody>(gameObject()->GetComponent<engine::Rigidbody>());
}

void CoinRotation::OnEnable() {
    if (engine::Rigidbody* rb = coinrb.Get())
        rb->SetConstraints(glm::bvec3(true, false, false), glm::bvec3(true));
    if (auto* c = gameObject()->GetComponent<engine::Collider>())
        c->SetMaterial(highFrictionMaterial);
}
