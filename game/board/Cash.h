#pragma once

#include "game/board/TimedEffect.h"

// Cash burst shown when a cash piece or an event chip leaves the board.
class Cash : public TimedEffect {
public:
    Cash() : TimedEffect(1.3f) {}
};
