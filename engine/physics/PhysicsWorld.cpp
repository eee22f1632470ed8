#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace engine {

using namespace physics_impl;

void PhysicsWorld::Impl::ApplyMaterial(Slot& s) {
    const Material& m = materials[s.material.value].material;
    s.body->setFriction(m.friction);
    s.body->setRollingFriction(m.rollingFriction);
    s.body->setRestitution(m.restitution);
}

// Bullet steps only the bodies that are not static when they are added, so a resting
// piece comes back as the dynamic body it is.
void PhysicsWorld::Impl::AddToWorld(Slot& s) {
    if (s.resting) {
        Unrest(s);
    }
    world->addRigidBody(s.body.get(), Group(s), -1);
}

void PhysicsWorld::Impl::Readd(Slot& s) {
    if (s.enabled) {
        world->removeRigidBody(s.body.get());
        AddToWorld(s);
    }
}

// Forgets which pairs a body was in, so that it enters afresh when it comes back.
void PhysicsWorld::Impl::ForgetPairs(std::uint32_t index) {
    auto involves = [index](std::uint64_t key) {
        return static_cast<std::uint32_t>(key >> 32) == index ||
               static_cast<std::uint32_t>(key) == index;
    };
    std::erase_if(overlaps, involves);
    std::erase_if(contacts, involves);
}

void PhysicsWorld::Impl::ConfigureBody(Slot& s) {
    btRigidBody* b = s.body.get();
    s.resting = false;
    b->setUserIndex2(0);
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (s.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (s.type == BodyType::Kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    b->setCollisionFlags(flags);
    if (s.type == BodyType::Dynamic) {
        // Swept contacts once a step moves the body more than half its thinnest size, so a
        // fast coin cannot pass through a thin tray between two steps.
        btVector3 lo;
        btVector3 hi;
        b->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const btScalar thinnest = std::min({size.x(), size.y(), size.z()});
        b->setCcdMotionThreshold(thinnest * 0.5f);
        b->setCcdSweptSphereRadius(thinnest * 0.4f);
        b->setMassProps(s.mass, InertiaFor(s, b->getCollisionShape()));
        b->updateInertiaTensor();
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    } else {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(s.type == BodyType::Kinematic ? DISABLE_DEACTIVATION
                                                              : ISLAND_SLEEPING);
    }
    b->setInterpolationWorldTransform(b->getWorldTransform());
    b->setInterpolationLinearVelocity(b->getLinearVelocity());
    b->setInterpolationAngularVelocity(b->getAngularVelocity());
}

void PhysicsWorld::Impl::RunFixedStep(int stepIndex, int stepCount) {
    const float dt = settings.fixedDt;
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.body || !s.enabled) {
            continue;
        }
        btRigidBody* b = s.body.get();
        if (s.type == BodyType::Kinematic && s.pending) {
            if (stepIndex == 0) {
                s.moveStart = {ToGlm(b->getWorldTransform().getOrigin()),
                               ToGlm(b->getWorldTransform().getRotation())};
            }
            const float t = static_cast<float>(stepIndex + 1) / static_cast<float>(stepCount);
            const glm::vec3 p = glm::mix(s.moveStart.position, s.pending->position, t);
            const glm::quat q = glm::slerp(s.moveStart.rotation, s.pending->rotation, t);
            const btTransform to(ToBt(q), ToBt(p));
            if (PerPiece() && !s.trigger) {
                // Whatever rests in the sweep wakes before the body moves into it.
                btVector3 lo;
                btVector3 hi;
                btVector3 lo2;
                btVector3 hi2;
                b->getCollisionShape()->getAabb(b->getWorldTransform(), lo, hi);
                b->getCollisionShape()->getAabb(to, lo2, hi2);
                WakeInSweep(lo, hi, lo2, hi2);
            }
            b->setWorldTransform(to);
            s.movedThisStep = true;
        } else if (s.type == BodyType::Dynamic) {
            s.preLinear = b->getLinearVelocity();
            s.preAngular = b->getAngularVelocity();
        }
    }
    if (PerPiece() && settings.wakeAhead) {
        WakeAhead(dt);
    }

    const btScalar savedDeactivation = gDeactivationTime;
    gDeactivationTime = settings.deactivationTime;
    const auto start = std::chrono::steady_clock::now();
    world->stepSimulation(dt, 0, dt);
    ScanContacts();
    if (PerPiece()) {
        SettlePieces();
    }
    lastStepMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    gDeactivationTime = savedDeactivation;

    for (Slot& s : slots) {
        if (s.body && s.enabled && s.type == BodyType::Dynamic && s.body->isActive()) {
            s.movedThisStep = true;
        }
    }
    if (stepIndex + 1 == stepCount) {
        for (Slot& s : slots) {
            s.pending.reset();
        }
    }
}

PhysicsWorld::PhysicsWorld(const WorldSettings& settings) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.settings = settings;
    // Written as a negated comparison so that NaN fails as well; an unusable step falls back to
    // the default.
    if (!(m.settings.fixedDt > 0.0f) || !std::isfinite(m.settings.fixedDt)) {
        m.settings.fixedDt = WorldSettings{}.fixedDt;
    }
    m.settings.maxSubSteps = std::max(1, m.settings.maxSubSteps);
    m.settings.solverIterations = std::max(1, m.settings.solverIterations);
    m.config = std::make_unique<btDefaultCollisionConfiguration>();
    if (m.settings.convexMultipointIterations > 0) {
        m.config->setConvexConvexMultipointIterations(m.settings.convexMultipointIterations, 3);
    }
    m.dispatcher = std::make_unique<btCollisionDispatcher>(m.config.get());
    if (m.settings.coinCollision == CoinCollision::CoinPair) {
        m.coinPairs = std::make_unique<detail::CoinPairAlgorithm::CreateFunc>(
            m.config->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE,
                                                      CONVEX_HULL_SHAPE_PROXYTYPE));
        detail::CoinPairAlgorithm::Register(*m.dispatcher, *m.coinPairs);
    }
    m.broadphase = std::make_unique<btDbvtBroadphase>();
    m.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m.world = std::make_unique<btDiscreteDynamicsWorld>(m.dispatcher.get(), m.broadphase.get(),
                                                        m.solver.get(), m.config.get());
    // Set before any body is added, since Bullet asks the filter at the moment it forms a pair.
    m.world->getPairCache()->setOverlapFilterCallback(&m.filter);
    m.world->setGravity(ToBt(m.settings.gravity));
    // Bullet then refreshes the bounding boxes of active bodies only, which saves work on static
    // ones. SetPose has to update the box itself for that reason.
    m.world->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = m.world->getSolverInfo();
    info.m_numIterations = m.settings.solverIterations;
    info.m_splitImpulse = m.settings.splitImpulse ? 1 : 0;
    info.m_splitImpulsePenetrationThreshold = m.settings.splitImpulsePenetrationThreshold;
    info.m_erp = m.settings.erp;
    info.m_erp2 = m.settings.erp;
    info.m_minimumSolverBatchSize = std::max(1, m.settings.solverBatchSize);
    // Takes index 0, so a default MaterialId refers to it.
    m.materials.push_back({"Default", Material{}});
    m.materialByName.emplace("Default", 0);
}

PhysicsWorld::~PhysicsWorld() {
    for (Slot& s : impl_->slots) {
        if (s.body && s.enabled) {
            impl_->world->removeRigidBody(s.body.get());
        }
    }
    impl_->slots.Clear();
    impl_->world.reset();
}

const WorldSettings& PhysicsWorld::Settings() const {
    return impl_->settings;
}

// Turns a frame of varying length into whole fixed steps and carries the rest over. With a fixed
// step of 0.02, a frame of 0.05 runs two steps and keeps 0.01. A negative or non-finite time, or a
// call from inside a callback, does nothing and returns 0.
int PhysicsWorld::Step(float frameDt) {
    Impl& m = *impl_;
    if (m.delivering || !std::isfinite(frameDt) || frameDt < 0.0f) {
        return 0;
    }
    const double dt = m.settings.fixedDt;
    m.accumulator += frameDt;
    // The small addition stops rounding from losing a step: a quotient of 2.9999999999 counts as
    // 3.
    int steps = static_cast<int>(std::floor(m.accumulator / dt + 1e-9));
    if (steps > m.settings.maxSubSteps) {
        steps = m.settings.maxSubSteps;
        // Time beyond the limit is dropped so that a slow frame does not pile up work for the
        // next. With a step of 0.02 and a limit of 4, an accumulated 0.21 runs 4 steps and keeps
        // 0.01.
        m.accumulator = std::fmod(m.accumulator, dt);
    } else {
        // The rounding allowance above can make the remainder slightly negative, so it is held at
        // zero.
        m.accumulator = std::max(0.0, m.accumulator - steps * dt);
    }
    for (Slot& s : m.slots) {
        s.movedThisStep = false;
    }
    for (int i = 0; i < steps; ++i) {
        m.RunFixedStep(i, steps);
        // Called after each fixed step and not once at the end, so callbacks see the world as it
        // was when the contact began.
        m.Deliver();
    }
    m.moved.clear();
    for (std::uint32_t i = 0; i < m.slots.size(); ++i) {
        const Slot& s = m.slots[i];
        // Callbacks may have disabled or destroyed a body since it moved, so its state is checked
        // again before it is reported.
        if (s.body && s.enabled && s.movedThisStep) {
            const btTransform& t = s.body->getWorldTransform();
            m.moved.push_back(
                {m.HandleOf(i), s.userValue, ToGlm(t.getOrigin()), ToGlm(t.getRotation())});
        }
    }
    return steps;
}

double PhysicsWorld::LastFixedStepMs() const {
    return impl_->lastStepMs;
}

Result<MaterialId> PhysicsWorld::RegisterMaterial(std::string_view name, const Material& material) {
    if (name.empty()) {
        return Error{"a material needs a name"};
    }
    Impl& m = *impl_;
    const std::string key(name);
    // A known name keeps its id and takes the new values, so ids held elsewhere stay valid. Bodies
    // using it are updated at once, the disabled ones too.
    if (auto it = m.materialByName.find(key); it != m.materialByName.end()) {
        m.materials[it->second].material = material;
        for (Slot& s : m.slots) {
            if (s.body && s.material.value == it->second) {
                m.ApplyMaterial(s);
            }
        }
        return MaterialId{it->second};
    }
    const auto id = static_cast<std::uint32_t>(m.materials.size());
    m.materials.push_back({key, material});
    m.materialByName.emplace(key, id);
    return MaterialId{id};
}

std::optional<MaterialId> PhysicsWorld::FindMaterial(std::string_view name) const {
    auto it = impl_->materialByName.find(std::string(name));
    if (it == impl_->materialByName.end()) {
        return std::nullopt;
    }
    return MaterialId{it->second};
}

Result<BodyHandle> PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Impl& m = *impl_;
    const ShapeRecipe* recipe = m.Recipe(desc.shape);
    if (recipe == nullptr) {
        return Error{"unknown shape"};
    }
    if (desc.material.value >= m.materials.size()) {
        return Error{"unknown material"};
    }
    if (desc.layer < 0 || desc.layer > 31) {
        return Error{"layer must be 0..31"};
    }
    if (!(desc.scale > 0) || !std::isfinite(desc.scale)) {
        return Error{"scale must be positive"};
    }
    if (desc.type == BodyType::Dynamic) {
        if (!(desc.mass > 0) || !std::isfinite(desc.mass)) {
            return Error{"a dynamic body needs a positive mass"};
        }
        if (recipe->kind == ShapeKind::Mesh) {
            return Error{"a mesh shape cannot be dynamic"};
        }
    }
    if (!Finite(desc.position)) {
        return Error{"body position is not finite"};
    }

    const std::uint32_t index = m.slots.Acquire();
    Slot& s = m.slots[index];
    s.type = desc.type;
    s.shape = desc.shape;
    s.scale = desc.scale;
    s.mass = desc.type == BodyType::Dynamic ? desc.mass : 0.0f;
    s.material = desc.material;
    s.layer = desc.layer;
    s.trigger = desc.trigger;
    s.enabled = true;
    s.userValue = desc.userValue;
    s.pending.reset();
    s.preLinear = s.preAngular = btVector3(0, 0, 0);
    s.slowTime = 0.0f;

    btCollisionShape* shape = m.ShapeFor(desc.shape, desc.scale);
    btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, shape, m.InertiaFor(s, shape));
    info.m_startWorldTransform =
        btTransform(ToBt(glm::normalize(desc.rotation)), ToBt(desc.position));
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = m.settings.linearSleepThreshold;
    info.m_angularSleepingThreshold = m.settings.angularSleepThreshold;
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserIndex(static_cast<int>(index));
    m.ApplyMaterial(s);
    m.ConfigureBody(s);
    m.AddToWorld(s);
    if (desc.startAsleep && s.type == BodyType::Dynamic) {
        if (m.PerPiece()) {
            m.Rest(s);
        } else {
            s.body->setActivationState(ISLAND_SLEEPING);
        }
    }
    ++m.liveBodies;
    return m.HandleOf(index);
}

void PhysicsWorld::DestroyBody(BodyHandle body) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr) {
        return;
    }
    m.WakeAround(*s);
    if (s->enabled) {
        m.world->removeRigidBody(s->body.get());
    }
    s->body.reset();
    s->pending.reset();
    m.slots.Kill(body.index);
    m.ForgetPairs(body.index);
    m.slots.Free(body.index);
    --m.liveBodies;
}

bool PhysicsWorld::IsValid(BodyHandle body) const {
    return impl_->Find(body) != nullptr;
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl_->liveBodies;
}

void PhysicsWorld::SetEnabled(BodyHandle body, bool enabled) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr || s->enabled == enabled) {
        return;
    }
    // Neighbours are woken while the body is still enabled, because WakeAround ignores disabled
    // ones.
    if (!enabled) {
        m.WakeAround(*s);
    }
    s->enabled = enabled;
    if (enabled) {
        m.AddToWorld(*s);
        m.Activate(*s);
    } else {
        m.world->removeRigidBody(s->body.get());
        // A move that was asked for before must not run when the body comes back.
        s->pending.reset();
        m.ForgetPairs(body.index);
    }
}

bool PhysicsWorld::IsEnabled(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr && s->enabled;
}

void PhysicsWorld::SetKinematic(BodyHandle body, bool kinematic) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr || s->type == BodyType::Static) {
        return;
    }
    const BodyType wanted = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (s->type == wanted) {
        return;
    }
    // A body created kinematic has no mass to return to, so it stays kinematic.
    if (wanted == BodyType::Dynamic && !(s->mass > 0)) {
        return;
    }
    if (wanted == BodyType::Dynamic && m.recipes[s->shape.value - 1].kind == ShapeKind::Mesh) {
        return;
    }
    // Taken out before its type changes and added again after, because Bullet sorts bodies into
    // stepped and static ones when they are added.
    if (s->enabled) {
        m.world->removeRigidBody(s->body.get());
    }
    s->type = wanted;
    s->pending.reset();
    if (wanted == BodyType::Kinematic && !(s->mass > 0)) {
        s->mass = 0;
    }
    m.ConfigureBody(*s);
    if (s->enabled) {
        m.AddToWorld(*s);
    }
}

BodyType PhysicsWorld::GetType(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? s->type : BodyType::Static;
}

bool PhysicsWorld::IsTrigger(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr && s->trigger;
}

void PhysicsWorld::SetMass(BodyHandle body, float mass) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic || !(mass > 0) || !std::isfinite(mass)) {
        return;
    }
    // Stored before InertiaFor is called, which reads the mass from the slot.
    s->mass = mass;
    if (s->resting) {
        return;  // a stand-in has no mass; it gets this one when it wakes
    }
    s->body->setMassProps(mass, m.InertiaFor(*s, s->body->getCollisionShape()));
    s->body->updateInertiaTensor();
}

// Reports 0 for a kinematic body even when the slot remembers a mass for its return to dynamic.
float PhysicsWorld::GetMass(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr && s->type == BodyType::Dynamic ? s->mass : 0.0f;
}

void PhysicsWorld::SetScale(BodyHandle body, float scale) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr || !(scale > 0) || !std::isfinite(scale) || s->scale == scale) {
        return;
    }
    s->scale = scale;
    btCollisionShape* shape = m.ShapeFor(s->shape, scale);
    // The Bullet body still has its old shape at this point, so the search covers the space it is
    // about to give up.
    m.WakeAround(*s);
    if (s->enabled) {
        m.world->removeRigidBody(s->body.get());
    }
    s->body->setCollisionShape(shape);
    // A dynamic body's inertia and swept-contact sizes depend on its shape, so they are computed
    // again. This also clears a resting state.
    if (s->type == BodyType::Dynamic) {
        m.ConfigureBody(*s);
    }
    if (s->enabled) {
        m.AddToWorld(*s);
    }
}

float PhysicsWorld::GetScale(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? s->scale : 0.0f;
}

glm::vec3 PhysicsWorld::GetPosition(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? ToGlm(s->body->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? ToGlm(s->body->getWorldTransform().getRotation())
                        : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Teleports the body: nothing between the old and the new place is touched or woken. Neighbours at
// the old place wake before the pose changes, and a dynamic body keeps its velocity.
void PhysicsWorld::SetPose(BodyHandle body, glm::vec3 position, glm::quat rotation) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr || !Finite(position)) {
        return;
    }
    const btTransform t(ToBt(glm::normalize(rotation)), ToBt(position));
    m.WakeAround(*s);
    s->body->setWorldTransform(t);
    // Moving both transforms keeps Bullet from reading a kinematic body's jump as a very high
    // velocity.
    s->body->setInterpolationWorldTransform(t);
    s->pending.reset();
    m.Activate(*s);
    if (s->enabled) {
        // Bullet does not refresh the boxes of inactive bodies, so a moved static body would
        // otherwise still be found at its old place.
        m.world->updateSingleAabb(s->body.get());
    }
}

void PhysicsWorld::SetPosition(BodyHandle body, glm::vec3 position) {
    SetPose(body, position, GetRotation(body));
}

void PhysicsWorld::SetRotation(BodyHandle body, glm::quat rotation) {
    SetPose(body, GetPosition(body), rotation);
}

void PhysicsWorld::MoveKinematic(BodyHandle body, glm::vec3 position, glm::quat rotation) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Kinematic || !Finite(position)) {
        return;
    }
    // Only noted here; RunFixedStep carries it out. Of several calls before the next fixed step,
    // the last one counts.
    s->pending = PendingMove{position, glm::normalize(rotation)};
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? ToGlm(s->body->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? ToGlm(s->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyHandle body, glm::vec3 velocity) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic || !Finite(velocity)) {
        return;
    }
    // Waking comes first, because a resting piece must get back its mass and its active state
    // before a velocity can move it.
    impl_->Activate(*s);
    // The factor is 0 on frozen axes. Bullet's setter does not apply it, so it is multiplied in
    // here.
    s->body->setLinearVelocity(ToBt(velocity) * s->body->getLinearFactor());
}

void PhysicsWorld::SetAngularVelocity(BodyHandle body, glm::vec3 velocity) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic || !Finite(velocity)) {
        return;
    }
    impl_->Activate(*s);
    s->body->setAngularVelocity(ToBt(velocity) * s->body->getAngularFactor());
}

void PhysicsWorld::AddVelocity(BodyHandle body, glm::vec3 deltaVelocity) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic || !Finite(deltaVelocity)) {
        return;
    }
    impl_->Activate(*s);
    s->body->setLinearVelocity(s->body->getLinearVelocity() +
                               ToBt(deltaVelocity) * s->body->getLinearFactor());
}

void PhysicsWorld::AddForce(BodyHandle body, glm::vec3 force) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic || !Finite(force)) {
        return;
    }
    impl_->Activate(*s);
    // Bullet clears forces at the end of a simulated step, so this acts during the next fixed step
    // alone. A lasting force has to be added again.
    s->body->applyCentralForce(ToBt(force));
}

void PhysicsWorld::AddImpulse(BodyHandle body, glm::vec3 impulse) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic || !Finite(impulse)) {
        return;
    }
    impl_->Activate(*s);
    s->body->applyCentralImpulse(ToBt(impulse));
}

void PhysicsWorld::SetFreeze(BodyHandle body, glm::bvec3 position, glm::bvec3 rotation) {
    Slot* s = impl_->Find(body);
    if (s == nullptr) {
        return;
    }
    // Bullet scales motion on each axis by this factor, so a frozen axis gets 0 and a free one 1.
    auto factor = [](glm::bvec3 frozen) {
        return btVector3(frozen.x ? 0 : 1, frozen.y ? 0 : 1, frozen.z ? 0 : 1);
    };
    btRigidBody* b = s->body.get();
    b->setLinearFactor(factor(position));
    b->setAngularFactor(factor(rotation));
    // Stops movement already under way on the axes that are now frozen; the factor alone affects
    // later changes.
    b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
    b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    if (s->type == BodyType::Dynamic) {
        // Released or locked, the body must meet the world with its new freedom.
        impl_->Activate(*s);
    }
}

glm::bvec3 PhysicsWorld::GetFrozenPosition(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    if (s == nullptr) {
        return glm::bvec3(false);
    }
    const btVector3& f = s->body->getLinearFactor();
    return glm::bvec3(f.x() == 0, f.y() == 0, f.z() == 0);
}

glm::bvec3 PhysicsWorld::GetFrozenRotation(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    if (s == nullptr) {
        return glm::bvec3(false);
    }
    const btVector3& f = s->body->getAngularFactor();
    return glm::bvec3(f.x() == 0, f.y() == 0, f.z() == 0);
}

void PhysicsWorld::Wake(BodyHandle body) {
    Slot* s = impl_->Find(body);
    if (s != nullptr) {
        impl_->Activate(*s);
    }
}

void PhysicsWorld::Sleep(BodyHandle body) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || s->type != BodyType::Dynamic) {
        return;
    }
    if (impl_->PerPiece()) {
        // Resting does not look at blocked or slowTime here: the piece stays at rest until a
        // touch, a lost contact or a call wakes it.
        if (!s->resting) {
            impl_->Rest(*s);
        }
        return;
    }
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    s->body->setActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::IsSleeping(BodyHandle body) const {
    // Both modes end in the same Bullet state, so one test covers them. The type is checked
    // because static bodies carry that state too.
    const Slot* s = impl_->Find(body);
    return s != nullptr && s->type == BodyType::Dynamic &&
           s->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetMaterial(BodyHandle body, MaterialId material) {
    Slot* s = impl_->Find(body);
    if (s == nullptr || material.value >= impl_->materials.size()) {
        return;
    }
    s->material = material;
    impl_->ApplyMaterial(*s);
}

MaterialId PhysicsWorld::GetMaterial(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? s->material : MaterialId{};
}

std::string PhysicsWorld::GetMaterialName(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? impl_->materials[s->material.value].name : std::string();
}

void PhysicsWorld::SetLayer(BodyHandle body, int layer) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr || layer < 0 || layer > 31 || s->layer == layer) {
        return;
    }
    s->layer = layer;
    // An enabled body has its group changed in place, without being removed and added again. A
    // disabled one gets its group in AddToWorld when it returns.
    if (s->enabled) {
        s->body->getBroadphaseHandle()->m_collisionFilterGroup = m.Group(*s);
    }
}

int PhysicsWorld::GetLayer(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? s->layer : 0;
}

std::uint64_t PhysicsWorld::GetUserValue(BodyHandle body) const {
    const Slot* s = impl_->Find(body);
    return s != nullptr ? s->userValue : 0;
}

void PhysicsWorld::SetUserValue(BodyHandle body, std::uint64_t value) {
    Slot* s = impl_->Find(body);
    if (s != nullptr) {
        s->userValue = value;
    }
}

void PhysicsWorld::SetTriggerCallback(TriggerCallback callback) {
    impl_->onTrigger = std::move(callback);
}

void PhysicsWorld::SetCollisionCallback(CollisionCallback callback) {
    impl_->onCollision = std::move(callback);
}

namespace {

struct LayerRayCallback : public btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, const SlotTable<Slot>& bodySlots,
                     std::uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to),
          slots(bodySlots),
          layerMask(mask),
          hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Slot& s = slots[static_cast<std::uint32_t>(o->getUserIndex())];
        return (layerMask & (1u << s.layer)) != 0 && (hitTriggers || !s.trigger);
    }

    const SlotTable<Slot>& slots;
    std::uint32_t layerMask;
    bool hitTriggers;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            bool hitTriggers) const {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !Finite(origin) || !std::isfinite(length) ||
        !std::isfinite(maxDistance)) {
        return std::nullopt;
    }
    // The direction may have any length above zero; the reach comes from maxDistance alone.
    const glm::vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    LayerRayCallback callback(from, to, impl_->slots, layerMask, hitTriggers);
    impl_->world->rayTest(from, to, callback);
    if (!callback.hasHit() || callback.m_collisionObject == nullptr) {
        return std::nullopt;
    }
    const auto index = static_cast<std::uint32_t>(callback.m_collisionObject->getUserIndex());
    RayHit hit;
    hit.body = impl_->HandleOf(index);
    hit.userValue = impl_->slots[index].userValue;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // Bullet reports the hit as a fraction of the ray: 0.25 of a ray 40 long is a distance of 10.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

const std::vector<MovedBody>& PhysicsWorld::MovedBodies() const {
    return impl_->moved;
}

std::size_t PhysicsWorld::AwakeBodyCount() const {
    std::size_t count = 0;
    for (const Slot& s : impl_->slots) {
        // Resting pieces are inactive in Bullet, so they are left out just like sleeping bodies.
        if (s.body && s.enabled && s.type == BodyType::Dynamic && s.body->isActive()) {
            ++count;
        }
    }
    return count;
}

namespace {

// The 64-bit FNV-1a hash: each byte is mixed in by exclusive or before the multiplication, so the
// order of the bytes matters.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ p[i]) * 0x100000001b3ull;
        }
    }
    // Hashes the value's raw bytes, so it suits types without padding, whose filler bytes could
    // differ between equal values.
    template <typename T>
    void Add(const T& value) {
        Bytes(&value, sizeof(value));
    }
    // Bullet's vector stores a fourth number that has no meaning here. Hashing the three real ones
    // keeps it from making equal vectors differ.
    void Add(const btVector3& v) {
        const btScalar xyz[3] = {v.x(), v.y(), v.z()};
        Bytes(xyz, sizeof(xyz));
    }
};

}  // namespace

std::uint64_t PhysicsWorld::StateHash() const {
    Fnv f;
    f.Add(impl_->accumulator);
    for (std::uint32_t i = 0; i < impl_->slots.size(); ++i) {
        const Slot& s = impl_->slots[i];
        if (!s.body) {
            continue;
        }
        const btRigidBody* b = s.body.get();
        const btTransform& t = b->getWorldTransform();
        const btQuaternion q = t.getRotation();
        f.Add(i);
        f.Add(impl_->slots.Generation(i));
        f.Add(s.type);
        f.Add(s.enabled);
        f.Add(s.resting);
        f.Add(s.slowTime);
        f.Add(b->getActivationState());
        f.Add(t.getOrigin());
        const btScalar xyzw[4] = {q.x(), q.y(), q.z(), q.w()};
        f.Add(xyzw);
        f.Add(b->getLinearVelocity());
        f.Add(b->getAngularVelocity());
    }
    return f.h;
}

}  // namespace engine
