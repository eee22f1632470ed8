#pragma once

#include "game/board/TrayPiece.h"

// An event chip of the second kind; winning it only logs.
class SecondEventChip : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
