#pragma once

#include "game/board/TrayPiece.h"

// A wall piece: the cabinet's walls rise for a time.
class WallPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
