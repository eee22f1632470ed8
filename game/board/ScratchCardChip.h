#pragma once

#include "game/board/TrayPiece.h"

// A scratch-card chip: one ticket flies to the menu button.
class ScratchCardChip : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
