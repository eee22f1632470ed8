#pragma once

#include "game/board/TimedEffect.h"

// Shown by the slot catcher.
class PushAttack : public TimedEffect {
public:
    PushAttack() : TimedEffect(1.3f) {}
};
