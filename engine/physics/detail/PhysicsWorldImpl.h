#pragma once

// The state behind PhysicsWorld, shared by the files that implement it: the step and
// the accessors (PhysicsWorld.cpp), the shape recipes and their cache, the resting and
// waking rules, and contact scanning and events.

#include "engine/core/SlotTable.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/CoinPairAlgorithm.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace physics_impl {

constexpr float kCoinMargin = 0.02f;
// A pair of non-trigger bodies counts as touching once a point is this close.
constexpr float kTouchDistance = 0.001f;
// Marks a resting piece (a static stand-in) on its Bullet object, for the pair filter.
constexpr int kRestingMark = 1;
// A contact whose normal is this close to vertical means one piece lies on the other.
constexpr float kLiesOn = 0.3f;
// How far beyond a moving body's boxes resting pieces are woken before it reaches them.
constexpr float kWakeMargin = 0.02f;

inline btVector3 ToBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

inline bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Pairs worth a narrow phase: something dynamic is involved, a trigger meets a kinematic
// body, or a kinematic body meets a resting piece. Static and kinematic bodies never push
// each other.
struct PairFilter : public btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) {
            return true;
        }
        // A resting piece still meets kinematic bodies: they wake it, and triggers see it.
        const bool aResting = a->getUserIndex2() == kRestingMark;
        const bool bResting = b->getUserIndex2() == kRestingMark;
        if ((aResting && b->isKinematicObject()) || (bResting && a->isKinematicObject())) {
            return true;
        }
        const bool aTrigger = IsTriggerObject(a);
        const bool bTrigger = IsTriggerObject(b);
        return (aTrigger && !bTrigger && b->isKinematicObject()) ||
               (bTrigger && !aTrigger && a->isKinematicObject());
    }
};

enum class ShapeKind { Box, Sphere, Cylinder, Coin, Hull, Compound, Mesh };

struct ShapeRecipe {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;  // half height for cylinders, full thickness for coins
    Axis axis = Axis::Y;
    int sides = 0;
    std::vector<glm::vec3> points;
    std::vector<CompoundChild> children;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    btBvhTriangleMeshShape* meshShape = nullptr;  // owned by the shape cache
};

struct PendingMove {
    glm::vec3 position;
    glm::quat rotation;
};

struct Slot {
    std::unique_ptr<btRigidBody> body;
    BodyType type = BodyType::Dynamic;
    ShapeId shape;
    float scale = 1.0f;
    float mass = 0.0f;
    MaterialId material;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    std::uint64_t userValue = 0;
    std::optional<PendingMove> pending;
    PendingMove moveStart{};
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    bool movedThisStep = false;
    // Per-piece resting: a dynamic body standing in as a static one (see Impl::Rest), and how
    // long an awake one has been slower than the sleep thresholds.
    bool resting = false;
    float slowTime = 0.0f;
};

struct NamedMaterial {
    std::string name;
    Material material;
};

}  // namespace physics_impl

struct PhysicsWorld::Impl {
    using Slot = physics_impl::Slot;
    using ShapeRecipe = physics_impl::ShapeRecipe;
    using NamedMaterial = physics_impl::NamedMaterial;
    using PairFilter = physics_impl::PairFilter;

    WorldSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<detail::CoinPairAlgorithm::CreateFunc> coinPairs;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;

    std::vector<ShapeRecipe> recipes;  // index = ShapeId - 1
    std::map<std::pair<std::uint32_t, float>, btCollisionShape*> shapeCache;
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;

    std::vector<NamedMaterial> materials;
    std::unordered_map<std::string, std::uint32_t> materialByName;

    SlotTable<Slot> slots;  // a slot holds an object exactly while its body is set
    std::size_t liveBodies = 0;

    double accumulator = 0.0;
    double lastStepMs = 0.0;
    bool delivering = false;

    TriggerCallback onTrigger;
    CollisionCallback onCollision;
    std::vector<std::uint64_t> overlaps;  // sorted (trigger << 32 | other)
    std::vector<std::uint64_t> contacts;  // sorted (low << 32 | high)
    std::vector<std::uint64_t> nextOverlaps;
    std::vector<std::uint64_t> nextContacts;
    std::vector<std::pair<BodyHandle, BodyHandle>> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;
    std::vector<MovedBody> moved;
    std::vector<std::uint8_t> blocked;  // per slot, scratch of SettlePieces
    std::vector<std::uint32_t> toWake;
    std::vector<btVector3> pushOn;      // per slot: sideways pushes on resting pieces, a step
    std::vector<std::uint32_t> shoved;  // resting pieces with a push in pushOn
    std::vector<std::uint64_t> endedContacts;  // pairs that stopped touching in the last step
    std::vector<std::pair<std::uint32_t, std::uint32_t>> supports;  // (below, lying on it)

    Slot* Find(BodyHandle h) { return slots.Find(h.index, h.generation); }

    const Slot* Find(BodyHandle h) const { return const_cast<Impl*>(this)->Find(h); }

    BodyHandle HandleOf(std::uint32_t index) const { return {index, slots.Generation(index)}; }

    // Bodies in the world (PhysicsWorld.cpp).
    void ApplyMaterial(Slot& s);
    int Group(const Slot& s) const { return 1 << s.layer; }
    void AddToWorld(Slot& s);
    void Readd(Slot& s);
    void ForgetPairs(std::uint32_t index);
    void ConfigureBody(Slot& s);
    void RunFixedStep(int stepIndex, int stepCount);

    // Shape recipes and the cache of their Bullet shapes (PhysicsWorldShapes.cpp).
    const ShapeRecipe* Recipe(ShapeId id) const;
    ShapeId AddRecipe(ShapeRecipe recipe);
    btCollisionShape* Own(btCollisionShape* shape);
    btCollisionShape* ShapeFor(ShapeId id, float scale);
    btVector3 InertiaFor(const Slot& s, btCollisionShape* shape) const;

    // Resting and waking (PhysicsWorldResting.cpp).
    bool PerPiece() const { return settings.resting == Resting::PerPiece; }
    void Rest(Slot& s);
    void Unrest(Slot& s);
    void Activate(Slot& s);
    struct WakeInBox;
    void WakeIn(btVector3 lo, btVector3 hi);
    void WakeInSweep(btVector3 lo, btVector3 hi, const btVector3& lo2, const btVector3& hi2);
    void WakeAround(const Slot& s);
    // Timed here rather than by Bullet, which restarts the time of anything near a kinematic
    // body at every step, moving or not.
    bool ReadyToRest(const Slot& s) const { return s.slowTime >= settings.deactivationTime; }
    void TimeSlowSpells();
    static btVector3 PointSpeed(const btRigidBody* b, const btVector3& point);
    void SettlePieces();
    void WakeWithWhatTheyHoldUp();
    void MarkBlocked(const Slot& s, std::uint32_t index, const Slot& other);
    bool ShouldWake(const Slot& other, const btPersistentManifold& m, int points, bool restIsBody0,
                    std::uint32_t rest);
    void WakeShoved(const btVector3& up);
    void WakeAhead(float dt);

    // Contact scanning and event delivery (PhysicsWorldContacts.cpp).
    static bool Contains(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
        return std::binary_search(sorted.begin(), sorted.end(), key);
    }
    void ScanContacts();
    btVector3 PointVelocity(const Slot& s, const btVector3& point) const;
    CollisionEvent MakeCollision(std::uint32_t ia, std::uint32_t ib, const btManifoldPoint& p);
    bool Live(BodyHandle h) const;
    void Deliver();
};

}  // namespace engine
