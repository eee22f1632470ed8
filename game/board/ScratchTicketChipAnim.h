#pragma once

#include "game/board/CashChipAnim.h"

// A scratch-card ticket flying to the menu button. Flies like a cash chip.
class ScratchTicketChipAnim : public CashChipAnim {};
