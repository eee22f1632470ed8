#pragma once

#include <glm/vec3.hpp>

namespace engine {

// How coin shapes (CreateCoinShape) meet in the narrow phase.
enum class CoinCollision {
    Hull,      // a many-sided prism as a general convex hull: each support point tests every point
    Cylinder,  // a round cylinder of the same size, whose support point is a formula
    // The hull, but two coins meet by a contact of their own: parallel coins (face on face,
    // rim on rim) by separating axes with a whole manifold at once, tilted ones as hulls.
    CoinPair,
};

// How resting bodies stop costing time.
enum class Resting {
    // Bullet's island deactivation: bodies whose boxes overlap form one island, and an island
    // sleeps only when all of it has been slow for deactivationTime; anything moving in it
    // wakes all of it.
    Islands,
    // Each piece rests on its own as a static stand-in and wakes only when something touching
    // it moves or pushes it (docs/notes/physics-resting.md).
    PerPiece,
};

// How a PhysicsWorld simulates. The defaults are the measured choice for the coin tray
// (docs/notes/physics-tuning.md): pieces rest one by one, so a tap or the pusher
// wakes only what it reaches, and 60 Hz with 20 solver iterations keeps a locked 120-coin
// tower standing while it is awake.
struct WorldSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedDt = 1.0f / 60.0f;  // seconds per fixed step, > 0
    int maxSubSteps = 4;           // fixed steps one Step may run; the rest of the time is dropped
    int solverIterations = 20;
    int solverBatchSize = 128;  // Bullet solves small islands together up to this many constraints
    bool splitImpulse = true;
    float splitImpulsePenetrationThreshold = -0.04f;
    float erp = 0.2f;
    // Extra contact points gathered at once for convex pairs with fewer than 3 points;
    // 0 keeps Bullet's single new point per step (measured: 3 costs 2.7x, stacks no better).
    int convexMultipointIterations = 0;

    // A body slower than both thresholds for deactivationTime seconds comes to rest (with
    // Islands, once its whole island is that slow).
    float linearSleepThreshold = 0.8f;
    float angularSleepThreshold = 1.0f;
    float deactivationTime = 0.5f;

    // Measured: cylinders cost about a fifth less per awake step, but a cylinder on its rim
    // rolls on and on and cylinder stacks creep sideways, so the hull stays.
    CoinCollision coinCollision = CoinCollision::Hull;
    Resting resting = Resting::PerPiece;
    // PerPiece: a resting piece wakes when a body touching it moves faster than wakeSpeed at
    // the contact, or shoves it sideways harder than wakeShove times the friction that would
    // hold it were it dynamic (its friction on a like surface times the weight it carries).
    // At 1.0 the solver's jolt from a landing next door already wakes a row of resting coins.
    float wakeSpeed = 0.2f;
    float wakeShove = 1.5f;
    // PerPiece: before each step, the resting pieces in the box a body faster than the sleep
    // thresholds sweeps are woken, so what it hits takes the blow as a dynamic body (without
    // it a landing coin bounces off the pile as off the floor, and the pile holds more).
    bool wakeAhead = true;

    // The board's settings before pieces rested one by one (island sleeping, 30 iterations),
    // kept selectable to compare the game side by side.
    static WorldSettings Classic() {
        WorldSettings s;
        s.solverIterations = 30;
        s.resting = Resting::Islands;
        s.coinCollision = CoinCollision::Hull;
        return s;
    }
};

}  // namespace engine
