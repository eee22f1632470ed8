#pragma once

#include "game/board/TrayPiece.h"

// A cash piece: one flight worth 1 cash.
class CashPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
