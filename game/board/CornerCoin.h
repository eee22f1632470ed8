#pragma once

#include "game/board/TrayPiece.h"

// The corner coin: wins like a plain coin, leaves without a burst.
class CornerCoin : public TrayPiece {
public:
    void EnqueueSelf() override;
};
