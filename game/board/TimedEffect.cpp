#include "game/board/TimedEffect.h"

#include "engine/scene/GameObject.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/PoolMgr.h"

void TimedEffect::Initialize() {
    CancelInvoke("EnqueueSelf");
    Invoke("EnqueueSelf", _lifetime, [this] { EnqueueSelf(); });
}

Zorl::PoolBase* TimedEffect::ShowOnHud(const std::string& poolName, const glm::vec3& at) {
    // TODO(Vo_MainUIPanel): on-screen effects are children of the main HUD;
    // until it exists they stand beside the tray, under the spawner's parent.
    engine::Transform* parent = nullptr;
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        parent = spawner->transform()->parent();
    Zorl::PoolBase* effect = Zorl::PoolMgr::GetPoolPre(poolName, parent, true);
    if (effect)
        effect->transform()->SetPosition(at);
    return effect;
}
