#pragma once

#include "game/board/TimedEffect.h"

// Shown where a piece is caught at the front edge.
class CatchRewardEffect : public TimedEffect {
public:
    CatchRewardEffect() : TimedEffect(2.f) {}
};
