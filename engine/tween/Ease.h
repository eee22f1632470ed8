#pragma once

namespace engine {

// The Penner easing curves. Each maps normalised time in [0, 1] to progress,
// 0 at the start and 1 at the end; Back and Elastic overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Progress of `ease` at normalised time t. t is clamped to [0, 1]; the result is
// exactly 0 at t <= 0 and exactly 1 at t >= 1 for every curve, so a tween lands
// on its end value. An unknown enumerator evaluates as Linear.
float Evaluate(Ease ease, float t);

}  // namespace engine
