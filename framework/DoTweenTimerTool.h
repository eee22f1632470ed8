#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace arcade {

// Delayed and repeated calls built on the tween library.
class DoTweenTimerTool {
public:
    // Calls `callback` after `delayedTimer` seconds of game time. `loopTimes`
    // 0 and 1 mean once, -1 (or less) repeats without end. Discarded when done.
    static engine::Tween DoTweenTimer(float delayedTimer, std::function<void()> callback,
                                      int loopTimes);
    // `count` rounds of (callback, wait delayedTimer), then `finish`, in real
    // time; kept after completing so the holder may replay or stop it.
    static engine::Tween DoTweenTimer(float delayedTimer, std::function<void()> callback, int count,
                                      std::function<void()> finish);
    // Drives a float from `start` to `end` over `time` with the default easing.
    static engine::Tween DoTweenTimer(float start, float end, float time,
                                      std::function<void(float)> setter);
};

}  // namespace arcade
