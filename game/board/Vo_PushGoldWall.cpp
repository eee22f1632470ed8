#include "game/board/Vo_PushGoldWall.h"

#include "engine/core/Random.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/Vo_GameMgr.h"

using engine::TransformTweens;

void Vo_PushGoldWall::Start() {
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

void Vo_PushGoldWall::Move() {
    isDeskCoin = true;
    if (_isPause) {
        Invoke("Move", 0.1f, [this] { Move(); });
        return;
    }
    // The exact float comparison works because StartBoardWidePush assigns this very value. The
    // sign also reverses the stroke: 3.4 aims at _z - 3.4, while -6 aims at _z + 6.
    if (_dis == -_maxDis)
        _isPushAll = true;
    // The tweens can outlast the plate, so they hold a Ref and the loop ends quietly once it is
    // empty.
    engine::Ref<Vo_PushGoldWall> self(this);
    TransformTweens::MoveZ(transform(), _z - _dis, _time)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self] {
            Vo_PushGoldWall* p = self.Get();
            if (!p)
                return;
            TransformTweens::MoveZ(p->transform(), p->_z, p->_time)
                .SetEase(engine::Ease::InOutSine)
                .OnComplete([self] {
                    if (Vo_PushGoldWall* q = self.Get()) {
                        q->EndOfStroke();
                        q->Move();
                    }
                });
        });
}

void Vo_PushGoldWall::EndOfStroke() {
    if (!_isPushAll)
        return;
    _isPushAll = false;
    _dis = _targetDis;
    if (_callBack)
        _callBack();
    // A level-up's second push lays a fresh layer and a formation.
    const bool mask = IsCoinMask;
    Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get();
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

void Vo_PushGoldWall::Pause(bool b) {
    _isPause = b;
    if (b)
        TransformTweens::Pause(transform());
    else
        TransformTweens::Play(transform());
}

void Vo_PushGoldWall::StartBoardWidePush() {
    _dis = -_maxDis;
    // Both the running tween and a waiting Move must go, or two loops would drive the plate at
    // once. While paused, Move just polls, so the push begins after the pause ends.
    TransformTweens::Kill(transform(), false);
    CancelInvoke("Move");
    Move();
}

void Vo_PushGoldWall::PushAll(std::function<void()> callback) {
    StartBoardWidePush();
    if (callback)
        _callBack = std::move(callback);
}

void Vo_PushGoldWall::FeatureMegaDozer() {
    _time = 1.f;
    // A second activation drops the earlier restore, so the fast strokes last a full BonusTime
    // from now. A tween already running keeps its old duration.
    CancelInvoke("RestoreTime");
    Invoke("RestoreTime", static_cast<float>(Vo_GameMgr::Instance()->BonusTime),
           [this] { RestoreTime(); });
}

void Vo_PushGoldWall::RestoreTime() {
    _time = _maxTime;
}
