#include "game/board/DroppedBomb.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"

void DroppedBomb::Initialize() {
    if (engine::GameObject* force = BombForce.Get())
        force->SetActive(false);
    // A bomb handed out again must not explode on the schedule of its last use.
    _explosion.Kill();
    CancelInvoke("EnqueueSelf");
    _delay = engine::Random::Range(1.f, 2.f);
    engine::Ref<DroppedBomb> self(this);
    _explosion = arcade::DoTweenTimerTool::DoTweenTimer(
        _delay,
        [self] {
            if (DroppedBomb* bomb = self.Get())
                bomb->Explode();
        },
        0);
}

void DroppedBomb::Explode() {
    bombIsRemove = true;
    _clearPending = true;
    StartCoroutine(ClearRemove());
    if (engine::GameObject* force = BombForce.Get())
        force->SetActive(true);
    Invoke("EnqueueSelf", 0.5f, [this] { EnqueueSelf(); });
    arcade::MusicUtil::Instance()->PlayEffectMusic("bomb_explosion", false, false);
}

engine::Routine DroppedBomb::ClearRemove() {
    co_await engine::Wait(0.2f);
    _clearPending = false;
    bombIsRemove = false;
}

void DroppedBomb::OnDisable() {
    // Routines stop with the object; a bomb taken off the board early must not
    // leave the lock released for good.
    if (_clearPending) {
        _clearPending = false;
        bombIsRemove = false;
    }
}

void DroppedBomb::EnqueueSelf() {
    _explosion.Kill();
    arcade::PoolMgr::EnqueuePoolPre("Vo_Bomb", this);
}
