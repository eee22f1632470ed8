/*
 * Counts a coin piece that touches the trigger, logs its pool name and position, then sends it
 * back through its own EnqueueSelf.
 */
#include "game/board/Vo_EscapeZone.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/board/Vo_Coin.h"

void Vo_EscapeZone::OnTriggerEnter(engine::GameObject& other) {
    Vo_Coin* coin = other.GetComponentInParent<Vo_Coin>();
    // Colliders without a coin above them and inactive pieces are neither counted nor enqueued.
    if (!coin || !coin->gameObject()->activeInHierarchy())
        return;
    ++escaped_;
    const glm::vec3 p = coin->transform()->position();
    engine::Log::Warning("a " + coin->GetPoolStr() + " escaped the board at (" +
                         std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                         std::to_string(p.z) + ")");
    coin->EnqueueSelf();
}
