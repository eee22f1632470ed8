#pragma once

#include "game/board/TrayPiece.h"

// A tournament piece: one prop of a random kind.
class TournamentPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
