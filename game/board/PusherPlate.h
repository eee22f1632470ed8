#pragma once

#include <functional>

#include "engine/scene/Ref.h"
#include "framework/PoolBase.h"

namespace engine {
class Rigidbody;
}

// The pusher plate: a kinematic body stroking along z without end.
class PusherPlate : public arcade::PoolBase {
public:
    // Refill the desk at the end of the next board-wide push.
    static inline bool isDeskCoin = false;
    // Set for the second push of a level-up: the desk and a coin formation
    // are laid at the end of that stroke, which clears it.
    static inline bool IsCoinMask = false;

    void Start() override;
    void Pause(bool b);
    void PushAll(std::function<void()> callback);
    bool GetIsPushAll() const { return _isPushAll; }
    void FeatureMegaDozer();
    void RestoreTime();

    // The board-wide push as the level-up page starts it: full reach, tweens
    // stopped, a new stroke.
    void StartBoardWidePush();

    float RestZ() const { return _z; }
    float HalfStrokeTime() const { return _time; }

private:
    void Move();
    void EndOfStroke();

    float _dis = 3.4f;
    float _z = 0.f;
    float _time = 2.5f;
    float _maxTime = 2.5f;
    float _targetDis = 3.4f;
    float _maxDis = 6.f;
    bool _isPushAll = false;
    bool _isPause = false;
    std::function<void()> _callBack;
    engine::Ref<engine::Rigidbody> _rb;
};
