#pragma once

#include "game/board/TrayPiece.h"

// A flip-card chip: one flip-card ticket.
class FlipCardChip : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
