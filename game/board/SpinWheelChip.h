#pragma once

#include "game/board/TrayPiece.h"

// A spin-wheel chip: one ticket flies to the menu button.
class SpinWheelChip : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
