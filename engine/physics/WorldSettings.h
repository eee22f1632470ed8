#pragma once

#include <glm/vec3.hpp>

namespace engine {

// How coin shapes (CreateCoinShape) meet in the narrow phase.
enum class CoinCollision {
    Hull,      // a many-sided prism as a general convex hull: each support point tests every point
    Cylinder,  // a round cylinder of the same size, whose support point is a formula
};

// How a PhysicsWorld simulates. The defaults are the measured choice for the coin tray
// (docs/ARCHITECTURE.md (Physics)): 60 Hz with 30 solver iterations keeps a locked 120-coin tower
// standing, and a 0.5 s deactivation time lets the resting parts of the tray sleep between
// pusher strokes, which pays for the extra iterations many times over.
struct WorldSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedDt = 1.0f / 60.0f;  // seconds per fixed step, > 0
    int maxSubSteps = 4;           // fixed steps one Step may run; the rest of the time is dropped
    int solverIterations = 30;
    int solverBatchSize = 128;  // Bullet solves small islands together up to this many constraints
    bool splitImpulse = true;
    float splitImpulsePenetrationThreshold = -0.04f;
    float erp = 0.2f;
    // Extra contact points gathered at once for convex pairs with fewer than 3 points;
    // 0 keeps Bullet's single new point per step (measured: 3 costs 2.7x, stacks no better).
    int convexMultipointIterations = 0;

    // A body slower than both thresholds for deactivationTime seconds falls asleep, once its
    // whole island is that slow.
    float linearSleepThreshold = 0.8f;
    float angularSleepThreshold = 1.0f;
    float deactivationTime = 0.5f;

    // Measured: cylinders cost about a fifth less per awake step, but a cylinder on its rim
    // rolls on and on and cylinder stacks creep sideways, so the hull stays.
    CoinCollision coinCollision = CoinCollision::Hull;
};

}  // namespace engine
