#include "game/board/TrayCabinet.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"
#include "framework/MusicUtil.h"
#include "game/state/GameSession.h"
#include "services/core/ServicesFacade.h"

using engine::TransformTweens;

void TrayCabinet::SetTapHere(bool b) {
    if (b == _isShowTapHere)
        return;
    _isShowTapHere = b;
    if (_tapHere)
        _tapHere->SetActive(b);
}

void TrayCabinet::Shake(float duration, float strength, std::function<void()> done) {
    engine::Ref<TrayCabinet> self(this);
    TransformTweens::ShakePosition(transform(), duration, strength, 10, 90.f, false, true)
        .OnComplete([self, done = std::move(done)]() mutable {
            TrayCabinet* m = self.Get();
            if (!m)
                return;
            TransformTweens::Move(m->transform(), glm::vec3(0.f), 0.2f)
                .OnComplete([done = std::move(done)] {
                    if (done)
                        done();
                });
        });
}

void TrayCabinet::WALL() {
    arcade::MusicUtil::Instance()->PlayEffectMusic("wall_appear_02", false, false);
    if (_wall)
        TransformTweens::LocalMoveY(_wall.Get(), -6.f, 1.f);
    CancelInvoke("TimerWall");
    Invoke("TimerWall", 3.f * GameSession::Instance()->BonusTime, [this] { TimerWall(); });
}

void TrayCabinet::TimerWall() {
    if (_wall)
        TransformTweens::LocalMoveY(_wall.Get(), -15.86f, 1.f);
    arcade::MusicUtil::Instance()->PlayEffectMusic("wall_disappear", false, false);
    ServicesFacade::Instance().ShowInters("main", "wallEnd", [] {});
}

void TrayCabinet::WIDENBOX() {
    if (_box)
        TransformTweens::Scale(_box.Get(), glm::vec3(0.3f, 0.16f, 0.16f), 1.f);
    CancelInvoke("TimerBox");
    Invoke("TimerBox", 4.f * GameSession::Instance()->BonusTime, [this] { TimerBox(); });
}

void TrayCabinet::TimerBox() {
    if (_box)
        TransformTweens::Scale(_box.Get(), glm::vec3(0.16f), 1.f);
}
