#pragma once

#include "game/board/TimedEffect.h"

// One of the plain coin's decorative bursts.
class CoinShower : public TimedEffect {
public:
    CoinShower() : TimedEffect(1.3f) {}
};
