#include "game/board/HammerVisual.h"

#include "framework/PoolMgr.h"

void HammerVisual::Initialize() {
    BoardProp::Initialize();
    CancelInvoke("EnqueueSelf");
    Invoke("EnqueueSelf", 0.6f, [this] { EnqueueSelf(); });
}

void HammerVisual::EnqueueSelf() {
    arcade::PoolMgr::EnqueuePoolPre("Vo_Hammer", this);
}
