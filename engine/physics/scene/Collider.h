#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/scene/ColliderShape.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

// A collision shape on a scene object. Without a Rigidbody it is static; with
// one it moves with the simulation. Its body exists while the object is active
// and is removed from the simulation while it is inactive.
class Collider : public Component {
public:
    explicit Collider(ColliderShape shape = {});
    ~Collider() override;

    const ColliderShape& shape() const { return shape_; }
    // Takes effect immediately (the body is rebuilt).
    void SetShape(ColliderShape shape);

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // The friction material by name ("" for the default).
    const std::string& materialName() const { return materialName_; }
    void SetMaterial(const std::string& name);

    BodyHandle body() const { return body_; }
    bool HasBody() const { return body_.generation != 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;
    friend class Rigidbody;
    void EnsureBody();
    void DestroyBody();
    void PushPose();
    Rigidbody* rigidbody() const;

    ColliderShape shape_;
    bool isTrigger_ = false;
    std::string materialName_;
    BodyHandle body_{};
    ShapeId shapeId_{};
    uint64_t id_ = 0;
    uint64_t syncedVersion_ = ~0ull;
    float builtScale_ = 0.f;
    glm::vec3 builtLossy_{0.f};
};

}  // namespace engine
