#include "game/board/EscapeZone.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/board/TrayPiece.h"

void EscapeZone::OnTriggerEnter(engine::GameObject& other) {
    TrayPiece* coin = other.GetComponentInParent<TrayPiece>();
    if (!coin || !coin->gameObject()->activeInHierarchy())
        return;
    ++escaped_;
    const glm::vec3 p = coin->transform()->position();
    engine::Log::Warning("a " + coin->GetPoolStr() + " escaped the board at (" +
                         std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                         std::to_string(p.z) + ")");
    coin->EnqueueSelf();
}
