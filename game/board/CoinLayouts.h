#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"

class TrayPiece;
class TraySpawner;

// The desk of coins and the five stacked shapes the spawner lays out coin by
// coin, the lock of their coins, and its release. Owned by the spawner, whose
// public layout operations forward here; routines run on the spawner.
class CoinLayouts {
public:
    explicit CoinLayouts(TraySpawner& spawner) : spawner_(spawner) {}

    void CoinAddRota(TrayPiece* coin);
    void DeskCoinUI();
    void CoinDeckUI(int shape);
    void CoinCircularUI();
    void CoinPyramidUI();
    void CoinSquareUI();
    void CoinTriangleUI();
    void DeCoinTriangleUI();
    // The release check, every frame.
    void DeletePos();

private:
    engine::Routine DeskCoin();
    engine::Routine CoinShapeUI(int i);
    engine::Routine CoinCircular();
    engine::Routine CoinPyramid();
    engine::Routine CoinSquare();
    engine::Routine CoinTriangle();
    engine::Routine DeCoinTriangle();
    engine::Routine RemoveMaterial(engine::Ref<TrayPiece> coin);

    TraySpawner& spawner_;
};
