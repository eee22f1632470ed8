#pragma once

#include "game/board/TrayPiece.h"

// A mega-dozer piece: the pusher strokes faster for a time.
class MegaDozerPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
