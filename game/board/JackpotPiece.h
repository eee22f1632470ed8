#pragma once

#include "game/board/TrayPiece.h"

// A jackpot piece: the cabinet's box widens for a time.
class JackpotPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
