/*
 * Holds the landed coin for 2 s before pooling it, unless it has gone by then.
 */
#include "game/board/Vo_CoinChipAnim.h"

#include "engine/scene/Ref.h"
#include "framework/DoTweenTimerTool.h"

void Vo_CoinChipAnim::Finish() {
    engine::Ref<Vo_CoinChipAnim> self(this);
    Zorl::DoTweenTimerTool::DoTweenTimer(
        2.f,
        [self] {
            if (self)
                self->EnqueueSelf();
        },
        0);
}
