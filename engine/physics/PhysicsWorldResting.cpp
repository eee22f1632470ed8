#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

using namespace physics_impl;

struct PhysicsWorld::Impl::WakeInBox : public btBroadphaseAabbCallback {
    explicit WakeInBox(Impl& world) : impl(world) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int index = o->getUserIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < impl.slots.size()) {
            Slot& s = impl.slots[static_cast<std::size_t>(index)];
            if (s.body && s.type == BodyType::Dynamic && !s.body->isActive()) {
                impl.Activate(s);
            }
        }
        return true;
    }
    Impl& impl;
};

// A dynamic body at rest becomes a static stand-in: no mass, no velocity, asleep. It
// leaves every island, so bodies moving against it no longer wake the pile it lies in, and
// pairs with other static bodies or stand-ins cost nothing.
void PhysicsWorld::Impl::Rest(Slot& s) {
    btRigidBody* b = s.body.get();
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setMassProps(0, btVector3(0, 0, 0));
    b->updateInertiaTensor();
    b->setUserIndex2(kRestingMark);
    b->forceActivationState(ISLAND_SLEEPING);
    s.resting = true;
}

// Back to a dynamic body at rest where it lies.
void PhysicsWorld::Impl::Unrest(Slot& s) {
    btRigidBody* b = s.body.get();
    s.resting = false;
    b->setUserIndex2(0);
    b->setMassProps(s.mass, InertiaFor(s, b->getCollisionShape()));
    b->updateInertiaTensor();
    b->setInterpolationWorldTransform(b->getWorldTransform());
    b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0);
    s.slowTime = 0.0f;
}

// Wakes a dynamic body, and a resting piece first turns dynamic again.
void PhysicsWorld::Impl::Activate(Slot& s) {
    if (s.type != BodyType::Dynamic) {
        return;
    }
    if (s.resting) {
        Unrest(s);
    }
    s.body->activate(true);
}

// Wakes every resting or sleeping body whose box overlaps lo..hi (grown by the wake margin).
void PhysicsWorld::Impl::WakeIn(btVector3 lo, btVector3 hi) {
    const btVector3 grow(kWakeMargin, kWakeMargin, kWakeMargin);
    WakeInBox callback(*this);
    broadphase->aabbTest(lo - grow, hi + grow, callback);
}

// Wakes every resting or sleeping body in the box swept from lo..hi to lo2..hi2.
void PhysicsWorld::Impl::WakeInSweep(btVector3 lo, btVector3 hi, const btVector3& lo2,
                                     const btVector3& hi2) {
    lo.setMin(lo2);
    hi.setMax(hi2);
    WakeIn(lo, hi);
}

// Wakes the bodies at rest around one that is about to jump, leave or change shape, so
// none is left lying on nothing.
void PhysicsWorld::Impl::WakeAround(const Slot& s) {
    if (!s.enabled || s.trigger) {
        return;
    }
    btVector3 lo;
    btVector3 hi;
    s.body->getCollisionShape()->getAabb(s.body->getWorldTransform(), lo, hi);
    WakeIn(lo, hi);
}

void PhysicsWorld::Impl::TimeSlowSpells() {
    const btScalar lin = settings.linearSleepThreshold * settings.linearSleepThreshold;
    const btScalar ang = settings.angularSleepThreshold * settings.angularSleepThreshold;
    for (Slot& s : slots) {
        if (!s.body || !s.enabled || s.type != BodyType::Dynamic || s.resting) {
            continue;
        }
        const btRigidBody* b = s.body.get();
        const bool slow =
            b->getLinearVelocity().length2() < lin && b->getAngularVelocity().length2() < ang;
        s.slowTime = slow ? s.slowTime + settings.fixedDt : 0.0f;
    }
}

btVector3 PhysicsWorld::Impl::PointSpeed(const btRigidBody* b, const btVector3& point) {
    return b->getLinearVelocity() +
           b->getAngularVelocity().cross(point - b->getCenterOfMassPosition());
}

// After a step: wakes resting pieces that something moving touched, and lets awake pieces
// that are at rest, and touch nothing still moving, rest.
void PhysicsWorld::Impl::SettlePieces() {
    TimeSlowSpells();
    blocked.assign(slots.size(), 0);
    pushOn.assign(slots.size(), btVector3(0, 0, 0));
    shoved.clear();
    toWake.clear();
    supports.clear();
    const btVector3 up = -ToBt(glm::normalize(settings.gravity));
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) {
            continue;
        }
        const auto ia = static_cast<std::uint32_t>(m->getBody0()->getUserIndex());
        const auto ib = static_cast<std::uint32_t>(m->getBody1()->getUserIndex());
        Slot& a = slots[ia];
        Slot& b = slots[ib];
        if (a.trigger || b.trigger) {
            continue;
        }
        if (a.resting && b.resting) {
            // The normal points from body1 to body0: up means body0 lies on body1.
            const btScalar rise = m->getContactPoint(0).m_normalWorldOnB.dot(up);
            if (rise > kLiesOn) {
                supports.emplace_back(ib, ia);
            } else if (rise < -kLiesOn) {
                supports.emplace_back(ia, ib);
            }
            continue;
        }
        if (a.resting || b.resting) {
            const std::uint32_t rest = a.resting ? ia : ib;
            if (ShouldWake(a.resting ? b : a, *m, points, a.resting, rest)) {
                toWake.push_back(rest);
            }
            continue;
        }
        MarkBlocked(a, ia, b);
        MarkBlocked(b, ib, a);
    }
    std::sort(supports.begin(), supports.end());
    WakeShoved(up);
    // A resting piece that loses a contact may have lost what held it up, however slowly
    // that went.
    for (std::uint64_t key : endedContacts) {
        toWake.push_back(static_cast<std::uint32_t>(key >> 32));
        toWake.push_back(static_cast<std::uint32_t>(key));
    }
    WakeWithWhatTheyHoldUp();
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        // Bullet's own island sleep (a whole island at rest at once) counts as at rest.
        if (s.body && s.enabled && s.type == BodyType::Dynamic && !s.resting && !blocked[i] &&
            (!s.body->isActive() || ReadyToRest(s))) {
            Rest(s);
        }
    }
}

// Wakes the pieces in toWake and every resting piece lying on one of them, and on those,
// so a stack whose base moves comes down together rather than one layer a step. Needs
// `supports` sorted.
void PhysicsWorld::Impl::WakeWithWhatTheyHoldUp() {
    for (std::size_t next = 0; next < toWake.size(); ++next) {
        const std::uint32_t index = toWake[next];
        Slot& s = slots[index];
        if (!s.body || !s.resting) {
            continue;
        }
        Unrest(s);
        auto it = std::lower_bound(supports.begin(), supports.end(),
                                   std::make_pair(index, std::uint32_t{0}));
        for (; it != supports.end() && it->first == index; ++it) {
            toWake.push_back(it->second);
        }
    }
}

// A body touching an awake piece keeps it from resting while it still moves: a moving
// kinematic body, or a dynamic one not yet at rest itself.
void PhysicsWorld::Impl::MarkBlocked(const Slot& s, std::uint32_t index, const Slot& other) {
    if (s.type != BodyType::Dynamic) {
        return;
    }
    if (other.type == BodyType::Kinematic
            ? other.movedThisStep
            : other.type == BodyType::Dynamic && other.body->isActive() && !ReadyToRest(other)) {
        blocked[index] = 1;
    }
}

// Whether `other`, touching the resting piece `rest` through manifold m, moves it enough
// to wake it now: a kinematic body that moved, or a dynamic one whose contact point moved
// faster than wakeSpeed before or after the step (something landing, sliding, or carrying
// it away). A slower dynamic body's push is added to the piece's pushOn, weighed against
// what holds the piece once every contact is read (WakeShoved).
bool PhysicsWorld::Impl::ShouldWake(const Slot& other, const btPersistentManifold& m, int points,
                                    bool restIsBody0, std::uint32_t rest) {
    if (other.type == BodyType::Static) {
        return false;
    }
    if (other.type == BodyType::Kinematic) {
        return other.movedThisStep;
    }
    if (!other.body->isActive()) {
        return false;
    }
    const btRigidBody* b = other.body.get();
    const btScalar limit = settings.wakeSpeed * settings.wakeSpeed;
    btVector3 push(0, 0, 0);
    for (int p = 0; p < points; ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        const btVector3 at = restIsBody0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
        const btVector3 arm = at - b->getCenterOfMassPosition();
        const btVector3 before = other.preLinear + other.preAngular.cross(arm);
        if (PointSpeed(b, at).length2() > limit || before.length2() > limit) {
            return true;
        }
        // The normal points from body1 to body0.
        push += (restIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB) * pt.m_appliedImpulse;
    }
    if (pushOn[rest].isZero()) {
        shoved.push_back(rest);
    }
    pushOn[rest] += push;
    return false;
}

// Wakes the resting pieces shoved sideways this step harder than friction would hold them
// were they dynamic: wakeShove times the friction of the piece on a like surface times the
// weight it carries (its own, what awake bodies press down on it, and the resting pieces
// lying on it). A stand-in takes any push without moving, so without this a wall of them
// would hold back what the pusher drives into it. Needs `supports` sorted.
void PhysicsWorld::Impl::WakeShoved(const btVector3& up) {
    const btScalar weight = static_cast<btScalar>(glm::length(settings.gravity)) *
                            static_cast<btScalar>(settings.fixedDt);
    for (std::uint32_t index : shoved) {
        const Slot& s = slots[index];
        const btVector3& push = pushOn[index];
        const btScalar down = push.dot(up);
        btScalar carried = s.mass * weight + std::max(btScalar(0), -down);
        auto it = std::lower_bound(supports.begin(), supports.end(),
                                   std::make_pair(index, std::uint32_t{0}));
        for (; it != supports.end() && it->first == index; ++it) {
            carried += slots[it->second].mass * weight;
        }
        const btScalar friction = s.body->getFriction() * s.body->getFriction();
        const btVector3 sideways = push - up * down;
        if (sideways.length() > settings.wakeShove * friction * carried) {
            toWake.push_back(index);
        }
    }
}

// Before a step: wakes the resting pieces in the box each moving body sweeps, so that what
// it is about to hit takes the blow as a dynamic body would (a landing coin pushes the coins
// it lands on instead of bouncing off an immovable floor). A body slow enough to rest is
// not moving in this sense: its jitter must not keep its neighbours from resting.
void PhysicsWorld::Impl::WakeAhead(float dt) {
    const btScalar lin = settings.linearSleepThreshold * settings.linearSleepThreshold;
    const btScalar ang = settings.angularSleepThreshold * settings.angularSleepThreshold;
    for (Slot& s : slots) {
        if (!s.body || !s.enabled || s.trigger || s.type != BodyType::Dynamic || s.resting ||
            !s.body->isActive()) {
            continue;
        }
        btRigidBody* b = s.body.get();
        const btVector3 v = b->getLinearVelocity();
        if (v.length2() < lin && b->getAngularVelocity().length2() < ang) {
            continue;
        }
        btVector3 lo;
        btVector3 hi;
        b->getAabb(lo, hi);
        const btVector3 move = (v + b->getGravity() * dt) * dt;
        WakeInSweep(lo, hi, lo + move, hi + move);
    }
}

}  // namespace engine
