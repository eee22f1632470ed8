#pragma once

#include "game/board/SideLossZone.h"

// A front volume: a piece that falls in is won (plus one experience point and
// the reward effect).
class FrontWinZone : public SideLossZone {
public:
    void TriggerCoin(TrayPiece* coin) override;

protected:
    bool Wins() const override { return true; }
};
