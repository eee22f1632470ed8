#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>

namespace engine {

using namespace physics_impl;

void PhysicsWorld::Impl::ScanContacts() {
    nextOverlaps.clear();
    nextContacts.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) {
            continue;
        }
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const auto ia = static_cast<std::uint32_t>(a->getUserIndex());
        const auto ib = static_cast<std::uint32_t>(b->getUserIndex());
        int nearest = 0;
        for (int p = 1; p < points; ++p) {
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(nearest).getDistance()) {
                nearest = p;
            }
        }
        const btManifoldPoint& point = m->getContactPoint(nearest);
        const bool aTrigger = slots[ia].trigger;
        const bool bTrigger = slots[ib].trigger;
        if (aTrigger || bTrigger) {
            if (aTrigger == bTrigger) {
                continue;
            }
            const std::uint32_t trigger = aTrigger ? ia : ib;
            const std::uint32_t other = aTrigger ? ib : ia;
            if (slots[other].type == BodyType::Static) {
                continue;
            }
            const std::uint64_t key = PairKey(trigger, other);
            if (Contains(overlaps, key)) {
                nextOverlaps.push_back(key);
            } else if (point.getDistance() <= 0) {
                nextOverlaps.push_back(key);
                triggerEvents.emplace_back(HandleOf(trigger), HandleOf(other));
            }
            continue;
        }
        const std::uint64_t key = PairKey(std::min(ia, ib), std::max(ia, ib));
        if (Contains(contacts, key)) {
            nextContacts.push_back(key);
        } else if (point.getDistance() <= kTouchDistance) {
            nextContacts.push_back(key);
            collisionEvents.push_back(MakeCollision(ia, ib, point));
        }
    }
    std::sort(nextOverlaps.begin(), nextOverlaps.end());
    nextOverlaps.erase(std::unique(nextOverlaps.begin(), nextOverlaps.end()), nextOverlaps.end());
    std::sort(nextContacts.begin(), nextContacts.end());
    nextContacts.erase(std::unique(nextContacts.begin(), nextContacts.end()), nextContacts.end());
    if (PerPiece()) {
        endedContacts.clear();
        std::set_difference(contacts.begin(), contacts.end(), nextContacts.begin(),
                            nextContacts.end(), std::back_inserter(endedContacts));
    }
    overlaps.swap(nextOverlaps);
    contacts.swap(nextContacts);
}

btVector3 PhysicsWorld::Impl::PointVelocity(const Slot& s, const btVector3& point) const {
    if (s.type == BodyType::Static) {
        return btVector3(0, 0, 0);
    }
    const btRigidBody* b = s.body.get();
    btVector3 lin = s.type == BodyType::Dynamic ? s.preLinear : b->getLinearVelocity();
    btVector3 ang = s.type == BodyType::Dynamic ? s.preAngular : b->getAngularVelocity();
    return lin + ang.cross(point - b->getCenterOfMassPosition());
}

CollisionEvent PhysicsWorld::Impl::MakeCollision(std::uint32_t ia, std::uint32_t ib,
                                                 const btManifoldPoint& p) {
    CollisionEvent e;
    e.a = HandleOf(ia);
    e.b = HandleOf(ib);
    const btVector3 at = p.getPositionWorldOnB();
    e.point = ToGlm(at);
    e.relativeSpeed = (PointVelocity(slots[ia], at) - PointVelocity(slots[ib], at)).length();
    return e;
}

bool PhysicsWorld::Impl::Live(BodyHandle h) const {
    const Slot* s = Find(h);
    return s != nullptr && s->enabled;
}

void PhysicsWorld::Impl::Deliver() {
    if (triggerEvents.empty() && collisionEvents.empty()) {
        return;
    }
    delivering = true;
    auto triggers = std::move(triggerEvents);
    auto collisions = std::move(collisionEvents);
    triggerEvents.clear();
    collisionEvents.clear();
    for (const auto& [trigger, other] : triggers) {
        if (onTrigger && Live(trigger) && Live(other)) {
            onTrigger(trigger, other);
        }
    }
    for (const CollisionEvent& e : collisions) {
        if (onCollision && Live(e.a) && Live(e.b)) {
            onCollision(e);
        }
    }
    delivering = false;
}

}  // namespace engine
