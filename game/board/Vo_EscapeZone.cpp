#include "game/board/Vo_EscapeZone.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/board/Vo_Coin.h"

void Vo_EscapeZone::OnTriggerEnter(engine::GameObject& other) {
    Vo_Coin* coin = other.GetComponentInParent<Vo_Coin>();
    if (!coin || !coin->gameObject()->activeInHierarchy())
        return;
    ++escaped_;
    engine::Log::Warning("a " + coin->gameObject()->name() + " escaped the board");
    coin->EnqueueSelf();
}
