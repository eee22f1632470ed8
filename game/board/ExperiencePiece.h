#pragma once

#include "game/board/TrayPiece.h"

// An experience piece: 50 experience points.
class ExperiencePiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
