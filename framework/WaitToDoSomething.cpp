#include "framework/WaitToDoSomething.h"

namespace arcade {

void WaitToDoSomething::WaitForTimeToDo(float time, std::function<void()> del) {
    StartCoroutine(WaitForTime(time, std::move(del)));
}

engine::Routine WaitToDoSomething::WaitForTime(float time, std::function<void()> del) {
    co_await engine::Wait(time);
    if (del)
        del();
}

}  // namespace arcade
