#pragma once

#include "game/board/TrayPiece.h"

// A quest item on the tray; winning it counts item `Index` for the quests. It
// is made from an item template, not pooled, and is destroyed when it leaves.
class QuestItemPiece : public TrayPiece {
public:
    void CoinCatcher() override;
    void EnqueueSelf() override;
};
