#include "engine/physics/scene/Collider.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

Result<ShapeId> MakePart(PhysicsWorld& w, ColliderShape::Kind kind, glm::vec3 size) {
    using K = ColliderShape::Kind;
    switch (kind) {
        case K::Box:
            return w.CreateBoxShape(size * 0.5f);
        case K::Sphere:
            return w.CreateSphereShape(size.x);
        case K::Cylinder:
            return w.CreateCylinderShape(size.x, size.y * 0.5f, Axis::Y);
        case K::Coin:
            return w.CreateCoinShape(size.x, size.y);
        default:
            return Error{"not a simple shape"};
    }
}

Result<ShapeId> MakeShape(PhysicsWorld& w, const ColliderShape& s) {
    using K = ColliderShape::Kind;
    switch (s.kind) {
        case K::Hull:
            return w.CreateConvexHullShape(s.points);
        case K::Mesh:
            return w.CreateMeshShape(s.points, s.indices);
        case K::Compound: {
            std::vector<CompoundChild> children;
            for (const auto& p : s.parts) {
                auto part = MakePart(w, p.kind, p.size);
                if (!part)
                    return part.error();
                children.push_back({part.value(), p.center, p.rotation});
            }
            return w.CreateCompoundShape(children);
        }
        default:
            break;
    }
    auto simple = MakePart(w, s.kind, s.size);
    if (!simple || s.center == glm::vec3(0.f))
        return simple;
    // An offset centre needs a compound of one child.
    CompoundChild child{simple.value(), s.center, glm::quat(1.f, 0.f, 0.f, 0.f)};
    return w.CreateCompoundShape(std::span<const CompoundChild>(&child, 1));
}

}  // namespace

Collider::Collider(ColliderShape shape) : shape_(std::move(shape)) {}

Collider::~Collider() {
    if (id_)
        PhysicsScene::Main().Unregister(id_);
}

Rigidbody* Collider::rigidbody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
}

void Collider::SetShape(ColliderShape shape) {
    shape_ = std::move(shape);
    shapeId_ = {};
    if (HasBody()) {
        DestroyBody();
        if (IsActiveAndEnabled())
            EnsureBody();
    }
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    if (HasBody()) {
        DestroyBody();
        if (IsActiveAndEnabled())
            EnsureBody();
    }
}

void Collider::SetMaterial(const std::string& name) {
    materialName_ = name;
    if (HasBody())
        PhysicsScene::Main().World().SetMaterial(body_, PhysicsScene::Main().MaterialByName(name));
}

void Collider::EnsureBody() {
    PhysicsScene& scene = PhysicsScene::Main();
    PhysicsWorld& w = scene.World();
    if (HasBody() && w.IsValid(body_))
        return;
    Transform* t = transform();
    const glm::vec3 lossy = glm::abs(t->lossyScale());
    // Boxes take any scale, baked into their extents; other shapes scale
    // uniformly by x.
    const bool baked = shape_.kind == ColliderShape::Kind::Box;
    if (baked && lossy != builtLossy_)
        shapeId_ = {};
    if (!shapeId_.value) {
        ColliderShape scaled = shape_;
        if (baked) {
            scaled.size = shape_.size * glm::max(lossy, glm::vec3(1e-4f));
            scaled.center = shape_.center * lossy;
        }
        auto shape = MakeShape(w, baked ? scaled : shape_);
        if (!shape) {
            Log::Error("collider on " + gameObject()->name() + ": " + shape.error().message);
            return;
        }
        shapeId_ = shape.value();
    }
    if (!id_)
        id_ = scene.Register(this);
    builtLossy_ = lossy;
    BodyDesc desc;
    desc.shape = shapeId_;
    desc.position = t->position();
    desc.rotation = t->rotation();
    const float scale = baked ? 1.f : lossy.x;
    desc.scale = scale > 1e-6f ? scale : 1e-6f;
    desc.material = scene.MaterialByName(materialName_);
    desc.layer = gameObject()->layer();
    desc.trigger = isTrigger_;
    desc.userValue = id_;
    if (Rigidbody* rb = rigidbody()) {
        desc.type = rb->isKinematic() ? BodyType::Kinematic : BodyType::Dynamic;
        desc.mass = rb->mass();
        desc.linearDamping = rb->linearDamping;
        desc.angularDamping = rb->angularDamping;
    } else {
        desc.type = BodyType::Static;
    }
    auto body = w.CreateBody(desc);
    if (!body) {
        Log::Error("collider on " + gameObject()->name() + ": " + body.error().message);
        return;
    }
    body_ = body.value();
    builtScale_ = desc.scale;
    syncedVersion_ = t->version();
    if (Rigidbody* rb = rigidbody())
        rb->Apply();
}

void Collider::DestroyBody() {
    if (HasBody())
        PhysicsScene::Main().World().DestroyBody(body_);
    body_ = {};
}

void Collider::PushPose() {
    if (!HasBody() || !gameObject() || !gameObject()->activeInHierarchy())
        return;
    Transform* t = transform();
    if (t->version() == syncedVersion_)
        return;
    PhysicsWorld& w = PhysicsScene::Main().World();
    const glm::vec3 lossy = glm::abs(t->lossyScale());
    if (shape_.kind == ColliderShape::Kind::Box) {
        if (lossy != builtLossy_) {
            DestroyBody();
            EnsureBody();
            return;
        }
    } else if (std::abs(lossy.x - builtScale_) > 1e-6f && lossy.x > 1e-6f) {
        w.SetScale(body_, lossy.x);
        builtScale_ = lossy.x;
    }
    const glm::vec3 target = t->position();
    // A kinematic part moved a little by a tween is driven there over the step,
    // so what it touches is pushed; a jump is a teleport.
    if (w.GetType(body_) == BodyType::Kinematic &&
        glm::distance(w.GetPosition(body_), target) < 1.f)
        w.MoveKinematic(body_, target, t->rotation());
    else
        w.SetPose(body_, target, t->rotation());
    syncedVersion_ = t->version();
}

void Collider::OnEnable() {
    if (HasBody() && PhysicsScene::Main().World().IsValid(body_)) {
        PhysicsWorld& w = PhysicsScene::Main().World();
        w.SetEnabled(body_, true);
        // A reused object starts where the game put it, still unless the game
        // gave it a velocity while it was inactive.
        w.SetPose(body_, transform()->position(), transform()->rotation());
        if (w.GetType(body_) == BodyType::Dynamic) {
            w.SetLinearVelocity(body_, glm::vec3(0.f));
            w.SetAngularVelocity(body_, glm::vec3(0.f));
        }
        syncedVersion_ = transform()->version();
        if (Rigidbody* rb = rigidbody())
            rb->Apply();
        return;
    }
    EnsureBody();
}

void Collider::OnDisable() {
    if (HasBody())
        PhysicsScene::Main().World().SetEnabled(body_, false);
}

void Collider::OnDestroy() {
    DestroyBody();
    if (id_)
        PhysicsScene::Main().Unregister(id_);
    id_ = 0;
}

}  // namespace engine
