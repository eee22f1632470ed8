#pragma once

#include "game/board/TimedEffect.h"

// Shown where a piece is caught at the front edge.
class Vo_ef_common_reward : public TimedEffect {
public:
    Vo_ef_common_reward() : TimedEffect(2.f) {}
};
