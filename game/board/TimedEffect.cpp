#include "game/board/TimedEffect.h"

#include "engine/scene/GameObject.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameScreens.h"

void TimedEffect::Initialize() {
    // Dropping the pending return first matters for a reused effect, since the older timer would
    // cut the new showing short.
    CancelInvoke("EnqueueSelf");
    Invoke("EnqueueSelf", _lifetime, [this] { EnqueueSelf(); });
}

arcade::PoolBase* TimedEffect::ShowOnHud(const std::string& poolName, const glm::vec3& at) {
    // On-screen effects are children of the main HUD.
    engine::Transform* parent = GameScreens::Get().FlightParent();
    arcade::PoolBase* effect = arcade::PoolMgr::GetPoolPre(poolName, parent, true);
    if (effect)
        effect->transform()->SetPosition(at);
    return effect;
}
