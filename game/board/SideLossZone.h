#pragma once

#include "engine/scene/Component.h"

class TrayPiece;

// A side volume: a piece that falls in is lost.
class SideLossZone : public engine::Component {
public:
    void OnTriggerEnter(engine::GameObject& other) override;
    // Returns the piece to its pool and plays "coin_waste".
    virtual void TriggerCoin(TrayPiece* coin);

protected:
    // Whether a piece falling in here is won (front) or lost (sides).
    virtual bool Wins() const { return false; }
};
