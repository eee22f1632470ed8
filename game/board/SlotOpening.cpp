#include "game/board/SlotOpening.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TransformTweens.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/BoardSlotMachine.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameScreens.h"

void SlotOpening::Start() {
    engine::Transform* parent = transform()->parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent)
        return;
    _slide = engine::TransformTweens::LocalMoveX(grandparent, kFarX, kSlideSeconds)
                 .SetEase(engine::Ease::Linear)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

BoardSlotMachine* SlotOpening::Machine() {
    return dynamic_cast<BoardSlotMachine*>(
        arcade::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false));
}

void SlotOpening::TriggerCoin(TrayPiece* coin) {
    FrontWinZone::TriggerCoin(coin);
    // The effect is a child of the main HUD.
    engine::Transform* parent = GameScreens::Get().FlightParent();
    if (arcade::PoolBase* effect = arcade::PoolMgr::GetPoolPre("PushAttack", parent, true))
        effect->transform()->SetPosition(glm::vec3(transform()->position().x, -1.5f, -100.f));
    if (BoardSlotMachine* slots = Machine())
        slots->StartSlots(false);
}
