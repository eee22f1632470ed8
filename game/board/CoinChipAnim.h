#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "framework/PoolBase.h"

namespace arcade {

// A chip flying from where it was won to a counter: a random swerve, then a
// curve that bulges outward and comes in to the target.
class CoinChipAnim : public PoolBase {
public:
    void Initialize() override { _origin = glm::vec3(0.f); }
    // Called once the flight has landed.
    virtual void Finish() {}

    // Flies to the world position `target` within [0.5, 1.6] x `time`
    // seconds, then calls `done` (may be empty) and Finish.
    void Move(const glm::vec3& target, std::function<void()> done, float time);

protected:
    glm::vec3 _origin{0.f};
    float _randomRange = 200.f;
};

}  // namespace arcade
