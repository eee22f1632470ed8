#pragma once

#include "game/board/CashChipAnim.h"

// A spin-wheel ticket flying to the menu button. Flies like a cash chip.
class SpinTicketChipAnim : public CashChipAnim {};
