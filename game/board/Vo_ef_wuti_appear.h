#pragma once

#include "game/board/TimedEffect.h"

// Shown where a new quest item appears.
class Vo_ef_wuti_appear : public TimedEffect {
public:
    Vo_ef_wuti_appear() : TimedEffect(2.f) {}
};
