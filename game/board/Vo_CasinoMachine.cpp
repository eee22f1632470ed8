/*
 * Moves the cabinet's parts with tweens. WALL and WIDENBOX each tween a part out and schedule the
 * timer method that brings it back, after a wait scaled by BonusTime.
 */
#include "game/board/Vo_CasinoMachine.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"
#include "framework/MusicUtil.h"
#include "game/state/Vo_GameMgr.h"
#include "services/core/VrennManager.h"

using engine::TransformTweens;

void Vo_CasinoMachine::SetTapHere(bool b) {
    // The spawner repeats this call every frame once the player is idle, so an unchanged state
    // leaves early.
    if (b == _isShowTapHere)
        return;
    _isShowTapHere = b;
    if (_tapHere)
        _tapHere->SetActive(b);
}

void Vo_CasinoMachine::Shake(float duration, float strength, std::function<void()> done) {
    engine::Ref<Vo_CasinoMachine> self(this);
    TransformTweens::ShakePosition(transform(), duration, strength, 10, 90.f, false, true)
        .OnComplete([self, done = std::move(done)]() mutable {
            Vo_CasinoMachine* m = self.Get();
            if (!m)
                return;
            // The shake is followed by a 0.2 s move to the origin, and done runs only after that;
            // it does not run if the cabinet has gone.
            TransformTweens::Move(m->transform(), glm::vec3(0.f), 0.2f)
                .OnComplete([done = std::move(done)] {
                    if (done)
                        done();
                });
        });
}

void Vo_CasinoMachine::WALL() {
    Zorl::MusicUtil::Instance()->PlayEffectMusic("wall_appear_02", false, false);
    if (_wall)
        TransformTweens::LocalMoveY(_wall.Get(), -6.f, 1.f);
    // A second call restarts the wait, otherwise the first timer would lower the walls early. A
    // BonusTime of 2 gives 6 s, counted from the start of the rise.
    CancelInvoke("TimerWall");
    Invoke("TimerWall", 3.f * Vo_GameMgr::Instance()->BonusTime, [this] { TimerWall(); });
}

void Vo_CasinoMachine::TimerWall() {
    if (_wall)
        TransformTweens::LocalMoveY(_wall.Get(), -15.86f, 1.f);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("wall_disappear", false, false);
    VrennManager::Instance().ShowInters("main", "wallEnd", [] {});
}

void Vo_CasinoMachine::WIDENBOX() {
    if (_box)
        TransformTweens::Scale(_box.Get(), glm::vec3(0.3f, 0.16f, 0.16f), 1.f);
    CancelInvoke("TimerBox");
    Invoke("TimerBox", 4.f * Vo_GameMgr::Instance()->BonusTime, [this] { TimerBox(); });
}

void Vo_CasinoMachine::TimerBox() {
    if (_box)
        TransformTweens::Scale(_box.Get(), glm::vec3(0.16f), 1.f);
}
