#pragma once

#include "game/board/TrayPiece.h"

// A coin bag: ten coins dropped at the back of the tray.
class CoinBag : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
