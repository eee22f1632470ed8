#include "game/board/TimedEffect.h"

#include "engine/scene/GameObject.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/GameScreens.h"

void TimedEffect::Initialize() {
    CancelInvoke("EnqueueSelf");
    Invoke("EnqueueSelf", _lifetime, [this] { EnqueueSelf(); });
}

Zorl::PoolBase* TimedEffect::ShowOnHud(const std::string& poolName, const glm::vec3& at) {
    // On-screen effects are children of the main HUD.
    engine::Transform* parent = GameScreens::Get().FlightParent();
    Zorl::PoolBase* effect = Zorl::PoolMgr::GetPoolPre(poolName, parent, true);
    if (effect)
        effect->transform()->SetPosition(at);
    return effect;
}
