#pragma once

#include <functional>

#include "engine/scene/Ref.h"
#include "framework/PoolBase.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The cabinet around the tray: the tap hint, the walls that rise for a time,
// the box that widens for a time, and the whole-cabinet shake.
class TrayCabinet : public arcade::PoolBase {
public:
    engine::Ref<engine::GameObject> _tapHere;
    engine::Ref<engine::Transform> _wall;
    engine::Ref<engine::Transform> _box;

    void SetTapHere(bool b);
    bool IsShowTapHere() const { return _isShowTapHere; }
    void Shake(float duration, float strength, std::function<void()> done);
    void WALL();
    void TimerWall();
    void WIDENBOX();
    void TimerBox();

private:
    bool _isShowTapHere = false;
};
