#pragma once

#include "game/board/TimedEffect.h"

// Burst shown when an experience piece leaves the board.
class Xp : public TimedEffect {
public:
    Xp() : TimedEffect(1.3f) {}
};
