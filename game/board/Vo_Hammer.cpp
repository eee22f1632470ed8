#include "game/board/Vo_Hammer.h"

#include "framework/PoolMgr.h"

void Vo_Hammer::Initialize() {
    Vo_Prop::Initialize();
    CancelInvoke("EnqueueSelf");
    Invoke("EnqueueSelf", 0.6f, [this] { EnqueueSelf(); });
}

void Vo_Hammer::EnqueueSelf() {
    Zorl::PoolMgr::EnqueuePoolPre("Vo_Hammer", this);
}
