#pragma once

#include "engine/scene/Component.h"

class Vo_Coin;

// A side volume: a piece that falls in is lost.
class Vo_CoinDeath : public engine::Component {
public:
    void OnTriggerEnter(engine::GameObject& other) override;
    // Returns the piece to its pool and plays "coin_waste".
    virtual void TriggerCoin(Vo_Coin* coin);

protected:
    // Whether a piece falling in here is won (front) or lost (sides).
    virtual bool Wins() const { return false; }
};
