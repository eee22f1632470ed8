/*
 * Links co_await to the runner. The free functions build a wait that holds a duration or a
 * condition, and await_suspend moves it into the routine's promise, where the runner later reads
 * it to decide when to resume.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends quietly; the game goes on.
    try {
        // Rethrown so the handlers can tell its type. The coroutine then reaches its final suspend
        // point, where the runner sees it done and frees it.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine threw: ") + e.what());
    } catch (...) {
        Log::Error("routine threw an unknown exception");
    }
}

void RoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineWait& w = h.promise().wait;
    RoutineRunner* runner = h.promise().runner;
    w = std::move(wait);
    if (runner) {
        w.suspendedFrame = runner->Frame();
        // Turns the duration into a deadline: Wait(0.5f) at game time 10 gives 10.5.
        if (w.kind == RoutineWait::Kind::GameSeconds)
            w.until += runner->GameNow();
        if (w.kind == RoutineWait::Kind::RealSeconds)
            w.until += runner->RealNow();
    }
}

RoutineAwaiter Wait(float seconds) {
    return RoutineAwaiter{{RoutineWait::Kind::GameSeconds, seconds, nullptr, 0}};
}
RoutineAwaiter WaitRealtime(float seconds) {
    return RoutineAwaiter{{RoutineWait::Kind::RealSeconds, seconds, nullptr, 0}};
}
RoutineAwaiter NextFrame() {
    return RoutineAwaiter{{RoutineWait::Kind::NextFrame, 0.0, nullptr, 0}};
}
RoutineAwaiter WaitUntil(std::function<bool()> condition) {
    return RoutineAwaiter{{RoutineWait::Kind::Until, 0.0, std::move(condition), 0}};
}

}  // namespace engine
