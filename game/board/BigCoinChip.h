#pragma once

#include "game/board/TrayPiece.h"

// A big-coin chip: the big coin drops onto the tray.
class BigCoinChip : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
