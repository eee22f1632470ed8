#pragma once

#include "game/board/TimedEffect.h"

// The rarest of the plain coin's decorative bursts.
class HugeBlast : public TimedEffect {
public:
    HugeBlast() : TimedEffect(1.3f) {}
};
