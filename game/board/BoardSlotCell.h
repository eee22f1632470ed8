#pragma once

#include "game/board/SlotMachineTarget.h"

// A symbol cell of the board slot machine.
class BoardSlotCell : public arcade::SlotMachineTarget {};
