#include "game/board/Vo_SlotsCatcher.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TransformTweens.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/Vo_BoardSlots.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/GameScreens.h"

void Vo_SlotsCatcher::Start() {
    engine::Transform* parent = transform()->parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent)
        return;
    // Each way takes 5 s at constant speed, so a full round trip is 10 s.
    _slide = engine::TransformTweens::LocalMoveX(grandparent, kFarX, kSlideSeconds)
                 .SetEase(engine::Ease::Linear)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

Vo_BoardSlots* Vo_SlotsCatcher::Machine() {
    return dynamic_cast<Vo_BoardSlots*>(Zorl::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false));
}

void Vo_SlotsCatcher::TriggerCoin(Vo_Coin* coin) {
    Vo_CoinCatcher::TriggerCoin(coin);
    // The effect is a child of the main HUD.
    engine::Transform* parent = GameScreens::Get().FlightParent();
    if (Zorl::PoolBase* effect = Zorl::PoolMgr::GetPoolPre("PushAttack", parent, true))
        effect->transform()->SetPosition(glm::vec3(transform()->position().x, -1.5f, -100.f));
    if (Vo_BoardSlots* slots = Machine())
        slots->StartSlots(false);
}
