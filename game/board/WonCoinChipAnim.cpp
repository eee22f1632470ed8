#include "game/board/WonCoinChipAnim.h"

#include "engine/scene/Ref.h"
#include "framework/DoTweenTimerTool.h"

void WonCoinChipAnim::Finish() {
    engine::Ref<WonCoinChipAnim> self(this);
    arcade::DoTweenTimerTool::DoTweenTimer(
        2.f,
        [self] {
            if (self)
                self->EnqueueSelf();
        },
        0);
}
