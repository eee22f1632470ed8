#pragma once

#include "game/board/TrayPiece.h"

// A push piece: the pusher sweeps the whole tray once.
class PushPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
