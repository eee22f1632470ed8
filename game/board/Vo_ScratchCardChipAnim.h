#pragma once

#include "game/board/Vo_CashChipAnim.h"

// A scratch-card ticket flying to the menu button. Flies like a cash chip.
class Vo_ScratchCardChipAnim : public Vo_CashChipAnim {};
