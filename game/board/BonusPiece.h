#pragma once

#include "game/board/TrayPiece.h"

// A bonus piece: two coins.
class BonusPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
