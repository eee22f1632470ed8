#include "game/board/CoinRotation.h"

#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"

void CoinRotation::Awake() {
    coinrb = engine::Ref<engine::Rigidbody>(gameObject()->GetComponent<engine::Rigidbody>());
}

void CoinRotation::OnEnable() {
    if (engine::Rigidbody* rb = coinrb.Get())
        rb->SetConstraints(glm::bvec3(true, false, false), glm::bvec3(true));
    if (auto* c = gameObject()->GetComponent<engine::Collider>())
        c->SetMaterial(highFrictionMaterial);
}
