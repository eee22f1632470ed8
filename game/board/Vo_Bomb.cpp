#include "game/board/Vo_Bomb.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"

void Vo_Bomb::Initialize() {
    if (engine::GameObject* force = BombForce.Get())
        force->SetActive(false);
    // A bomb handed out again must not explode on the schedule of its last use.
    _explosion.Kill();
    CancelInvoke("EnqueueSelf");
    _delay = engine::Random::Range(1.f, 2.f);
    engine::Ref<Vo_Bomb> self(this);
    _explosion = Zorl::DoTweenTimerTool::DoTweenTimer(
        _delay,
        [self] {
            if (Vo_Bomb* bomb = self.Get())
                bomb->Explode();
        },
        0);
}

void Vo_Bomb::Explode() {
    bombIsRemove = true;
    _clearPending = true;
    StartCoroutine(ClearRemove());
    if (engine::GameObject* force = BombForce.Get())
        force->SetActive(true);
    Invoke("EnqueueSelf", 0.5f, [this] { EnqueueSelf(); });
    Zorl::MusicUtil::Instance()->PlayEffectMusic("bomb_explosion", false, false);
}

engine::Routine Vo_Bomb::ClearRemove() {
    co_await engine::Wait(0.2f);
    _clearPending = false;
    bombIsRemove = false;
}

void Vo_Bomb::OnDisable() {
    // Routines stop with the object; a bomb taken off the board early must not
    // leave the lock released for good.
    if (_clearPending) {
        _clearPending = false;
        bombIsRemove = false;
    }
}

void Vo_Bomb::EnqueueSelf() {
    _explosion.Kill();
    Zorl::PoolMgr::EnqueuePoolPre("Vo_Bomb", this);
}
