#pragma once

#include "game/board/TrayPiece.h"

// An event chip: one flight worth 0.1 cash.
class EventChip : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
