#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace engine {

// A body of a PhysicsWorld. The generation tells a recycled slot from the body that was
// destroyed in it, so an old handle never answers for a new body.
struct BodyHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default handle is invalid

    friend bool operator==(const BodyHandle&, const BodyHandle&) = default;
};

// Shapes and materials live as long as their world; id 0 means "none".
struct ShapeId {
    std::uint32_t value = 0;
    friend bool operator==(const ShapeId&, const ShapeId&) = default;
};

struct MaterialId {
    std::uint32_t value = 0;  // 0 is the built-in material named "Default"
    friend bool operator==(const MaterialId&, const MaterialId&) = default;
};

enum class BodyType { Dynamic, Static, Kinematic };

enum class Axis { X, Y, Z };

// Friction and restitution of a surface. Bullet combines two bodies' values by product.
struct Material {
    float friction = 0.5f;
    float rollingFriction = 0.0f;
    float restitution = 0.0f;
};

// One child of a compound shape, placed in the compound's frame.
struct CompoundChild {
    ShapeId shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyDesc {
    ShapeId shape;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;  // used by dynamic bodies only; must be > 0 for them
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;  // uniform scale applied to the shape, > 0
    MaterialId material;
    int layer = 0;  // 0..31
    bool trigger = false;
    std::uint64_t userValue = 0;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool startAsleep = false;
};

struct RayHit {
    BodyHandle body;
    std::uint64_t userValue = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// A contact between two non-trigger bodies that began during a fixed step.
struct CollisionEvent {
    BodyHandle a;
    BodyHandle b;
    glm::vec3 point{0.0f};
    float relativeSpeed = 0.0f;  // speed of a's contact point relative to b's before the step
};

// A body the last Step moved, with its pose after that Step.
struct MovedBody {
    BodyHandle body;
    std::uint64_t userValue = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
