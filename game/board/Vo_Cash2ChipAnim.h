#pragma once

#include "game/board/Vo_CashChipAnim.h"

// Cash from the event chip. Flies like a cash chip.
class Vo_Cash2ChipAnim : public Vo_CashChipAnim {};
