#include "game/board/PusherPlate.h"

#include "engine/core/Random.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"

using engine::TransformTweens;

void PusherPlate::Start() {
    _rb = engine::Ref<engine::Rigidbody>(gameObject()->GetComponent<engine::Rigidbody>());
    _z = transform()->position().z;
    _dis = 3.4f;
    _time = 2.5f;
    _maxTime = 2.5f;
    _targetDis = 3.4f;
    _maxDis = 6.f;
    _isPushAll = false;
    _isPause = false;
    Move();
}

void PusherPlate::Move() {
    isDeskCoin = true;
    if (_isPause) {
        Invoke("Move", 0.1f, [this] { Move(); });
        return;
    }
    if (_dis == -_maxDis)
        _isPushAll = true;
    engine::Ref<PusherPlate> self(this);
    TransformTweens::MoveZ(transform(), _z - _dis, _time)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self] {
            PusherPlate* p = self.Get();
            if (!p)
                return;
            TransformTweens::MoveZ(p->transform(), p->_z, p->_time)
                .SetEase(engine::Ease::InOutSine)
                .OnComplete([self] {
                    if (PusherPlate* q = self.Get()) {
                        q->EndOfStroke();
                        q->Move();
                    }
                });
        });
}

void PusherPlate::EndOfStroke() {
    if (!_isPushAll)
        return;
    _isPushAll = false;
    _dis = _targetDis;
    if (_callBack)
        _callBack();
    // A level-up's second push lays a fresh layer and a formation.
    const bool mask = IsCoinMask;
    TraySpawner* spawner = TraySpawner::Instance.Get();
    if (isDeskCoin || mask) {
        if (spawner)
            spawner->DeskCoinUI();
        isDeskCoin = false;
    }
    if (mask) {
        if (spawner)
            spawner->CoinDeckUI(engine::Random::Range(0, 5));
        IsCoinMask = false;
    }
}

void PusherPlate::Pause(bool b) {
    _isPause = b;
    if (b)
        TransformTweens::Pause(transform());
    else
        TransformTweens::Play(transform());
}

void PusherPlate::StartBoardWidePush() {
    _dis = -_maxDis;
    TransformTweens::Kill(transform(), false);
    CancelInvoke("Move");
    Move();
}

void PusherPlate::PushAll(std::function<void()> callback) {
    StartBoardWidePush();
    if (callback)
        _callBack = std::move(callback);
}

void PusherPlate::FeatureMegaDozer() {
    _time = 1.f;
    CancelInvoke("RestoreTime");
    Invoke("RestoreTime", static_cast<float>(GameSession::Instance()->BonusTime),
           [this] { RestoreTime(); });
}

void PusherPlate::RestoreTime() {
    _time = _maxTime;
}
