#pragma once

#include "game/board/TrayPiece.h"

// A power-up piece: the prop charge fills at once.
class PowerUpPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
