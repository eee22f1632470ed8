#pragma once

#include "game/board/TimedEffect.h"

// Burst shown when the big coin leaves the board.
class MegaCoin : public TimedEffect {
public:
    MegaCoin() : TimedEffect(1.3f) {}
};
