#include "framework/DoTweenTimerTool.h"

#include "engine/tween/TweenManager.h"

namespace arcade {

engine::Tween DoTweenTimerTool::DoTweenTimer(float delayedTimer, std::function<void()> callback,
                                             int loopTimes) {
    const int loops = loopTimes < -1 ? -1 : (loopTimes == 0 ? 1 : loopTimes);
    return engine::Tweens()
        .Sequence()
        .AppendInterval(delayedTimer)
        .AppendCallback([cb = std::move(callback)] {
            if (cb)
                cb();
        })
        .SetLoops(loops);
}

engine::Tween DoTweenTimerTool::DoTweenTimer(float delayedTimer, std::function<void()> callback,
                                             int count, std::function<void()> finish) {
    engine::Tween seq = engine::Tweens().Sequence();
    auto cb = std::make_shared<std::function<void()>>(std::move(callback));
    for (int i = 0; i < count; ++i) {
        seq.AppendCallback([cb] {
            if (*cb)
                (*cb)();
        });
        seq.AppendInterval(delayedTimer);
    }
    seq.AppendCallback([fin = std::move(finish)] {
        if (fin)
            fin();
    });
    return seq.SetUpdate(true).SetAutoKill(false);
}

engine::Tween DoTweenTimerTool::DoTweenTimer(float start, float end, float time,
                                             std::function<void(float)> setter) {
    return engine::Tweens().Virtual(start, end, time, [set = std::move(setter)](float v) {
        if (set)
            set(v);
    });
}

}  // namespace arcade
