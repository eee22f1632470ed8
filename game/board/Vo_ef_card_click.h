#pragma once

#include "game/board/TimedEffect.h"

// Shown by the flip-card game on a card click.
class Vo_ef_card_click : public TimedEffect {
public:
    Vo_ef_card_click() : TimedEffect(2.f) {}
};
