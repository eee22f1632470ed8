#pragma once

#include "engine/core/Result.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldSettings.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A rigid-body world over Bullet. Everything runs on the calling thread.
//
// Calls that take a BodyHandle do nothing when the handle is not valid (destroyed body or a
// handle never issued); getters then return a zero value. Shapes and materials are never
// freed before the world.
class PhysicsWorld {
public:
    using TriggerCallback = std::function<void(BodyHandle trigger, BodyHandle other)>;
    using CollisionCallback = std::function<void(const CollisionEvent&)>;

    explicit PhysicsWorld(const WorldSettings& settings = WorldSettings{});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const WorldSettings& Settings() const;

    // Advances by frameDt seconds in fixed steps of Settings().fixedDt, carrying the remainder
    // to the next call; at most maxSubSteps run (time beyond that is dropped). Events are
    // delivered after each fixed step. Returns the number of fixed steps run; 0 for a
    // negative or non-finite frameDt, or when called from inside an event callback.
    int Step(float frameDt);
    // Wall time of the last fixed step in milliseconds (steady clock), 0 before the first.
    double LastFixedStepMs() const;

    // Shapes. Sizes must be > 0; a bad size or too few points returns an error.
    Result<ShapeId> CreateBoxShape(glm::vec3 halfExtents);
    Result<ShapeId> CreateSphereShape(float radius);
    Result<ShapeId> CreateCylinderShape(float radius, float halfHeight, Axis axis = Axis::Y);
    // A flat coin lying in the x-z plane (axis y): a convex prism of `sides` rim points, its
    // points inset by the collision margin so the outer size is radius and thickness. Bodies
    // of this shape get the inertia of a solid cylinder. sides must be 6..64.
    Result<ShapeId> CreateCoinShape(float radius, float thickness, int sides = 12);
    // A convex hull of at least 4 points that are not all in one plane.
    Result<ShapeId> CreateConvexHullShape(std::span<const glm::vec3> points);
    // Children must be existing non-mesh shapes.
    Result<ShapeId> CreateCompoundShape(std::span<const CompoundChild> children);
    // A triangle mesh for static or kinematic bodies; indices come in threes.
    Result<ShapeId> CreateMeshShape(std::span<const glm::vec3> vertices,
                                    std::span<const std::uint32_t> indices);

    // Registers a material, or updates the one of that name (bodies using it pick it up).
    // An empty name is an error.
    Result<MaterialId> RegisterMaterial(std::string_view name, const Material& material);
    std::optional<MaterialId> FindMaterial(std::string_view name) const;

    // Errors: unknown shape or material, layer outside 0..31, dynamic body with mass <= 0 or
    // with a mesh shape, scale <= 0.
    Result<BodyHandle> CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    std::size_t BodyCount() const;

    // A disabled body leaves the simulation (no contacts, events, rays) and keeps its pose and
    // velocity until enabled again.
    void SetEnabled(BodyHandle body, bool enabled);
    bool IsEnabled(BodyHandle body) const;

    // Static bodies cannot be switched. Turning kinematic off restores the body's mass.
    void SetKinematic(BodyHandle body, bool kinematic);
    BodyType GetType(BodyHandle body) const;
    bool IsTrigger(BodyHandle body) const;

    // Dynamic bodies only; mass must be > 0.
    void SetMass(BodyHandle body, float mass);
    float GetMass(BodyHandle body) const;
    // Rescales the body's shape; the shape keeps its id. scale must be > 0.
    void SetScale(BodyHandle body, float scale);
    float GetScale(BodyHandle body) const;

    glm::vec3 GetPosition(BodyHandle body) const;
    glm::quat GetRotation(BodyHandle body) const;
    // Teleports: no velocity results, also for kinematic bodies.
    void SetPose(BodyHandle body, glm::vec3 position, glm::quat rotation);
    void SetPosition(BodyHandle body, glm::vec3 position);
    void SetRotation(BodyHandle body, glm::quat rotation);
    // Kinematic bodies: reach this pose over the fixed steps of the next Step that runs any,
    // moving at the velocity that takes so contacts push correctly.
    void MoveKinematic(BodyHandle body, glm::vec3 position, glm::quat rotation);

    glm::vec3 GetLinearVelocity(BodyHandle body) const;
    glm::vec3 GetAngularVelocity(BodyHandle body) const;
    void SetLinearVelocity(BodyHandle body, glm::vec3 velocity);
    void SetAngularVelocity(BodyHandle body, glm::vec3 velocity);
    // Dynamic bodies: a change of velocity regardless of mass; wakes the body.
    void AddVelocity(BodyHandle body, glm::vec3 deltaVelocity);
    // A force applied at the centre of mass during the next fixed step only.
    void AddForce(BodyHandle body, glm::vec3 force);
    void AddImpulse(BodyHandle body, glm::vec3 impulse);

    // Per-axis locks in world axes: true holds that axis (velocity and contacts ignore it).
    void SetFreeze(BodyHandle body, glm::bvec3 position, glm::bvec3 rotation);
    glm::bvec3 GetFrozenPosition(BodyHandle body) const;
    glm::bvec3 GetFrozenRotation(BodyHandle body) const;

    void Wake(BodyHandle body);
    void Sleep(BodyHandle body);
    bool IsSleeping(BodyHandle body) const;

    void SetMaterial(BodyHandle body, MaterialId material);
    MaterialId GetMaterial(BodyHandle body) const;
    // Empty for an invalid handle.
    std::string GetMaterialName(BodyHandle body) const;

    void SetLayer(BodyHandle body, int layer);  // 0..31, others ignored
    int GetLayer(BodyHandle body) const;
    std::uint64_t GetUserValue(BodyHandle body) const;
    void SetUserValue(BodyHandle body, std::uint64_t value);

    // A trigger reports each non-static, non-trigger body once when it starts overlapping, and
    // again after it left and came back. Bodies may be destroyed or disabled in the callback;
    // events for bodies gone by then are not delivered.
    void SetTriggerCallback(TriggerCallback callback);
    void SetCollisionCallback(CollisionCallback callback);

    // The nearest body on the ray whose layer is in layerMask. direction need not be unit;
    // none for a zero direction or maxDistance <= 0.
    std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  std::uint32_t layerMask, bool hitTriggers = false) const;

    // Bodies that were awake and not static during the last Step, with their poses.
    const std::vector<MovedBody>& MovedBodies() const;
    // Dynamic enabled bodies that are awake now.
    std::size_t AwakeBodyCount() const;
    // A hash of every body's slot, type, state, pose and velocity, bit for bit, and of the
    // fixed-step remainder: two worlds that give the same hash are in the same state.
    std::uint64_t StateHash() const;

    // Inertia of a solid cylinder lying along y (coin) of the given mass and size.
    static glm::vec3 CoinInertia(float mass, float radius, float thickness);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
