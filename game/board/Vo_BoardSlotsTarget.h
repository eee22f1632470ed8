#pragma once

#include "game/board/SlotMachineTarget.h"

// A symbol cell of the board slot machine.
class Vo_BoardSlotsTarget : public Zorl::SlotMachineTarget {};
