#include "engine/physics/scene/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
PhysicsWorld& W() {
    return PhysicsScene::Main().World();
}
}  // namespace

Collider* Rigidbody::collider() const {
    return gameObject() ? gameObject()->GetComponent<Collider>() : nullptr;
}

Collider* Rigidbody::liveCollider() const {
    // An inactive object's body is out of the world and is made still when it
    // comes back, so what is set meanwhile waits for that.
    Collider* c = collider();
    return c && c->HasBody() && c->IsActiveAndEnabled() ? c : nullptr;
}

void Rigidbody::Awake() {
    // A collider enabled before this component existed made a static body.
    Collider* c = collider();
    if (c && c->HasBody() && W().GetType(c->body()) == BodyType::Static) {
        c->DestroyBody();
        if (c->IsActiveAndEnabled())
            c->EnsureBody();
    }
}

void Rigidbody::Apply() {
    Collider* c = collider();
    if (!c || !c->HasBody())
        return;
    W().SetFreeze(c->body(), freezePosition_, freezeRotation_);
    if (pendingVelocity_ != glm::vec3(0.f))
        W().SetLinearVelocity(c->body(), pendingVelocity_);
    if (pendingAngular_ != glm::vec3(0.f))
        W().SetAngularVelocity(c->body(), pendingAngular_);
    pendingVelocity_ = pendingAngular_ = glm::vec3(0.f);
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass > 0.f ? mass : mass_;
    if (Collider* c = collider(); c && c->HasBody())
        W().SetMass(c->body(), mass_);
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (Collider* c = collider(); c && c->HasBody())
        W().SetKinematic(c->body(), kinematic);
}

glm::vec3 Rigidbody::velocity() const {
    Collider* c = liveCollider();
    return c ? W().GetLinearVelocity(c->body()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (Collider* c = liveCollider()) {
        c->PushPose();
        W().SetLinearVelocity(c->body(), v);
    } else {
        pendingVelocity_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    Collider* c = liveCollider();
    return c ? W().GetAngularVelocity(c->body()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    if (Collider* c = liveCollider())
        W().SetAngularVelocity(c->body(), v);
    else
        pendingAngular_ = v;
}

void Rigidbody::AddVelocity(const glm::vec3& dv) {
    if (Collider* c = liveCollider())
        W().AddVelocity(c->body(), dv);
    else
        pendingVelocity_ += dv;
}

void Rigidbody::AddForce(const glm::vec3& force) {
    if (Collider* c = collider(); c && c->HasBody())
        W().AddForce(c->body(), force);
}

void Rigidbody::SetConstraints(glm::bvec3 freezePosition, glm::bvec3 freezeRotation) {
    freezePosition_ = freezePosition;
    freezeRotation_ = freezeRotation;
    if (Collider* c = collider(); c && c->HasBody())
        W().SetFreeze(c->body(), freezePosition, freezeRotation);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    Collider* c = collider();
    if (!c || !c->HasBody()) {
        transform()->SetPosition(position);
        return;
    }
    W().MoveKinematic(c->body(), position, W().GetRotation(c->body()));
}

bool Rigidbody::IsSleeping() const {
    Collider* c = collider();
    return c && c->HasBody() && W().IsSleeping(c->body());
}

void Rigidbody::WakeUp() {
    if (Collider* c = collider(); c && c->HasBody())
        W().Wake(c->body());
}

void Rigidbody::Sleep() {
    if (Collider* c = collider(); c && c->HasBody())
        W().Sleep(c->body());
}

}  // namespace engine
