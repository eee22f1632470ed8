#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Collider;

// Makes the object's Collider move with the simulation. Settings made before
// the body exists are applied when it is created; velocities set while the
// object is inactive are applied when it becomes active again.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float mass);

    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& v);
    // A change of velocity, whatever the mass.
    void AddVelocity(const glm::vec3& dv);
    void AddForce(const glm::vec3& force);

    // Per-axis freezing of position and rotation.
    void SetConstraints(glm::bvec3 freezePosition, glm::bvec3 freezeRotation);
    glm::bvec3 frozenPosition() const { return freezePosition_; }
    glm::bvec3 frozenRotation() const { return freezeRotation_; }

    // Moves a kinematic body to the pose over the next step, pushing what it
    // touches; the transform follows.
    void MovePosition(const glm::vec3& position);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    float linearDamping = 0.f;
    float angularDamping = 0.05f;

    void Awake() override;

private:
    friend class Collider;
    Collider* collider() const;
    // The collider while its body is in the world, else null.
    Collider* liveCollider() const;
    void Apply();

    float mass_ = 1.f;
    bool isKinematic_ = false;
    glm::bvec3 freezePosition_{false};
    glm::bvec3 freezeRotation_{false};
    glm::vec3 pendingVelocity_{0.f};
    glm::vec3 pendingAngular_{0.f};
};

}  // namespace engine
