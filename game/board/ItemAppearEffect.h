#pragma once

#include "game/board/TimedEffect.h"

// Shown where a new quest item appears.
class ItemAppearEffect : public TimedEffect {
public:
    ItemAppearEffect() : TimedEffect(2.f) {}
};
