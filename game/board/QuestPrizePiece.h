#pragma once

#include "game/board/TrayPiece.h"

// A prize piece: a random quest item appears on the tray.
class QuestPrizePiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
