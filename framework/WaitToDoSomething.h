#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "framework/SingletonMono.h"

namespace arcade {

// Calls back after a number of seconds of game time, on a persistent object.
// Reached as SingletonMono<WaitToDoSomething>::Instance().
class WaitToDoSomething : public SingletonMono<WaitToDoSomething> {
public:
    // Fire and forget: `del` (may be empty) runs on the first frame at which
    // `time` seconds have passed, never inside this call.
    void WaitForTimeToDo(float time, std::function<void()> del);

private:
    engine::Routine WaitForTime(float time, std::function<void()> del);
};

}  // namespace arcade
