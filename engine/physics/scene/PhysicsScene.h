#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldSettings.h"

namespace engine {

class Collider;
class MainLoop;
class PhysicsWorld;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
};

// The physics world of the scene: colliders and rigid bodies register here,
// transforms moved by game code are pushed to their bodies before each step,
// simulated poses are written back to the transforms after it, and contacts
// and trigger entries reach the objects' components.
class PhysicsScene {
public:
    static PhysicsScene& Main();

    PhysicsWorld& World();
    // Drops every body and starts a new world with `settings` (tests).
    void Reset(const WorldSettings& settings = WorldSettings{});

    // Names a friction material; bodies refer to it by name.
    void DefineMaterial(const std::string& name, const Material& material);
    // The id of a material by name; the default material for an unknown name.
    MaterialId MaterialByName(const std::string& name) const;

    // One frame of physics: push moved transforms, run the fixed steps, write
    // poses back, deliver events. Returns the number of fixed steps run.
    int Step(float frameDt);

    // Nearest collider on one of the `layerMask` layers hit by the ray.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      uint32_t layerMask) const;

    // Milliseconds of the last fixed step, and of every fixed step since the
    // last call (for statistics).
    double LastStepMs() const;
    std::vector<double> TakeStepTimes();

    size_t ColliderCount() const;

private:
    friend class Collider;
    PhysicsScene();
    uint64_t Register(Collider* collider);
    void Unregister(uint64_t id);
    Collider* Find(uint64_t id) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs PhysicsScene::Main().Step in the loop's physics phase.
void InstallPhysicsPhases(MainLoop& loop);

}  // namespace engine
