#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class RoutineRunner;

// What a suspended routine waits for before the runner resumes it.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double until = 0.0;
    std::function<bool()> condition;
    int64_t suspendedFrame = 0;
};

// A routine: a C++20 coroutine that the runner resumes frame by frame.
//   Routine Blink() { for (;;) { Toggle(); co_await Wait(0.5f); } }
// The routine runs synchronously up to its first co_await when started.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineRunner* runner = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame to the runner.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitable that records the wait on the suspending routine's promise.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes after `seconds` of game time, never in the frame it suspended.
RoutineAwaiter Wait(float seconds);
// Resumes after `seconds` of real time.
RoutineAwaiter WaitRealtime(float seconds);
// Resumes on the next frame.
RoutineAwaiter NextFrame();
// Resumes on the first frame at which `condition` is true.
RoutineAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
