#pragma once

#include "game/board/Vo_CashChipAnim.h"

// A spin-wheel ticket flying to the menu button. Flies like a cash chip.
class Vo_SpinWheelChipAnim : public Vo_CashChipAnim {};
