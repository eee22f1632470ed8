#pragma once

#include "game/board/TrayPiece.h"

// A huge-blast piece: winnings count double for a time.
class HugeBlastPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
