#pragma once

#include "game/board/CashChipAnim.h"

// Cash from the event chip. Flies like a cash chip.
class EventCashChipAnim : public CashChipAnim {};
