#pragma once

#include "game/board/TimedEffect.h"

// One of the plain coin's decorative bursts.
class CoinWall : public TimedEffect {
public:
    CoinWall() : TimedEffect(1.3f) {}
};
