#pragma once

#include "game/board/TimedEffect.h"

// Shown by the flip-card game on a card click.
class CardClickEffect : public TimedEffect {
public:
    CardClickEffect() : TimedEffect(2.f) {}
};
