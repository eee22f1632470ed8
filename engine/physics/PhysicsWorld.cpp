#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/CoinPairAlgorithm.h"
#include "engine/physics/detail/CoinShape.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

// Upper limit of a coin's collision margin. ShapeFor takes a quarter of the scaled thickness where
// that is smaller, so a coin 0.04 thick gets a margin of 0.01.
constexpr float kCoinMargin = 0.02f;
// A pair of non-trigger bodies counts as touching once a point is this close.
constexpr float kTouchDistance = 0.001f;
// Marks a resting piece (a static stand-in) on its Bullet object, for the pair filter.
constexpr int kRestingMark = 1;
// A contact whose normal is this close to vertical means one piece lies on the other.
constexpr float kLiesOn = 0.3f;
// How far beyond a moving body's boxes resting pieces are woken before it reaches them.
constexpr float kWakeMargin = 0.02f;

btVector3 ToBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
// Bullet's constructor takes w last while glm's takes it first. Mixing up the two orders still
// compiles and gives a different rotation.
btQuaternion ToBt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The first index fills the high half, so sorted keys group by it, and both indices can be read
// back by shifting and truncating. PairKey(2, 5) and PairKey(5, 2) differ: callers must choose an
// order, trigger first or lower index first.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Reads the flag ConfigureBody sets, so the pair filter can tell a trigger from the Bullet object
// alone, without the slot table.
bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Pairs worth a narrow phase: something dynamic is involved, a trigger meets a kinematic
// body, or a kinematic body meets a resting piece. Static and kinematic bodies never push
// each other.
struct PairFilter : public btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // AddToWorld gives bodies a mask of all ones, so this test turns none of them away. Layers
        // therefore do not separate bodies from each other; they matter to RayCast.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // A resting piece has zero mass and so counts as static here. Two resting pieces, or a
        // resting piece and the floor, fall through to the tests below and get no new pair.
        if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) {
            return true;
        }
        // A resting piece still meets kinematic bodies: they wake it, and triggers see it.
        const bool aResting = a->getUserIndex2() == kRestingMark;
        const bool bResting = b->getUserIndex2() == kRestingMark;
        if ((aResting && b->isKinematicObject()) || (bResting && a->isKinematicObject())) {
            return true;
        }
        // Exactly one of the two must be the trigger. A kinematic body entering a static trigger
        // passes; two triggers, or a static body in a trigger, do not.
        const bool aTrigger = IsTriggerObject(a);
        const bool bTrigger = IsTriggerObject(b);
        return (aTrigger && !bTrigger && b->isKinematicObject()) ||
               (bTrigger && !aTrigger && a->isKinematicObject());
    }
};

enum class ShapeKind { Box, Sphere, Cylinder, Coin, Hull, Compound, Mesh };

// A shape before scaling. Which fields mean something depends on kind; ShapeFor reads those and
// multiplies the lengths by the body's scale.
struct ShapeRecipe {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;  // half height for cylinders, full thickness for coins
    Axis axis = Axis::Y;
    int sides = 0;
    std::vector<glm::vec3> points;
    std::vector<CompoundChild> children;
    // Bullet's mesh array points into these two vectors without copying them. Moving a recipe
    // keeps their heap buffers where they are, but changing their size after the mesh is built
    // would leave Bullet with dangling pointers.
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    btBvhTriangleMeshShape* meshShape = nullptr;  // owned by the shape cache
};

// A kinematic body's pose: the target MoveKinematic asked for, or the pose from which the move
// began.
struct PendingMove {
    glm::vec3 position;
    glm::quat rotation;
};

// One entry of the body table. A null body marks a free slot; the generation stays behind when the
// body goes, so handles to the former occupant no longer match.
struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<btRigidBody> body;
    BodyType type = BodyType::Dynamic;
    ShapeId shape;
    float scale = 1.0f;
    // Kept while the body is resting or switched to kinematic, so it can become dynamic again with
    // its old mass. Zero for a body created static or kinematic.
    float mass = 0.0f;
    MaterialId material;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    std::uint64_t userValue = 0;
    std::optional<PendingMove> pending;
    // Pose at the first fixed step of a Step call. The later steps interpolate from here rather
    // than from the current pose, so rounding does not build up.
    PendingMove moveStart{};
    // Velocities just before the simulation. Once it has run, the solver may already have stopped
    // a body that hit something, so impact speeds are taken from these.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    // Cleared once per Step call, not once per fixed step, so it gathers movement over all the
    // fixed steps of a frame.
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

}  // namespace

struct PhysicsWorld::Impl {
    WorldSettings settings;
    // The world holds plain pointers to the objects declared before it. Members are destroyed in
    // reverse order, so this order keeps them alive until the world is gone.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<detail::CoinPairAlgorithm::CreateFunc> coinPairs;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;

    std::vector<ShapeRecipe> recipes;  // index = ShapeId - 1
    // Keyed by shape id and exact scale. The pointers belong to ownedShapes, which never drops
    // one, so bodies with many different scales leave that many shapes behind until the world
    // ends.
    std::map<std::pair<std::uint32_t, float>, btCollisionShape*> shapeCache;
    // Declared after recipes, so it is destroyed first: a mesh shape refers to the mesh array
    // inside its recipe.
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;

    std::vector<NamedMaterial> materials;
    std::unordered_map<std::string, std::uint32_t> materialByName;

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveBodies = 0;

    // Frame time not yet simulated, kept in double so that adding many small float times loses
    // little.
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
    // Slot indices to wake in SettlePieces. It may hold duplicates and bodies that are not
    // resting; WakeWithWhatTheyHoldUp skips those.
    std::vector<std::uint32_t> toWake;
    std::vector<btVector3> pushOn;      // per slot: sideways pushes on resting pieces, a step
    std::vector<std::uint32_t> shoved;  // resting pieces with a push in pushOn
    std::vector<std::uint64_t> endedContacts;  // pairs that stopped touching in the last step
    std::vector<std::pair<std::uint32_t, std::uint32_t>> supports;  // (below, lying on it)

    // Null for an index past the table, for an old generation and for an empty slot. A default
    // handle has generation 0, which no slot carries, so it fails too. The pointer holds only
    // until slots grows, which CreateBody can cause.
    Slot* Find(BodyHandle h) {
        if (h.index >= slots.size() || slots[h.index].generation != h.generation ||
            !slots[h.index].body) {
            return nullptr;
        }
        return &slots[h.index];
    }
    const Slot* Find(BodyHandle h) const { return const_cast<Impl*>(this)->Find(h); }

    BodyHandle HandleOf(std::uint32_t index) const { return {index, slots[index].generation}; }

    const ShapeRecipe* Recipe(ShapeId id) const {
        if (id.value == 0 || id.value > recipes.size()) {
            return nullptr;
        }
        return &recipes[id.value - 1];
    }

    // The size after the push is the id, so the first recipe gets 1 and 0 stays free for "none".
    // Growing the vector invalidates pointers that Recipe returned earlier.
    ShapeId AddRecipe(ShapeRecipe recipe) {
        recipes.push_back(std::move(recipe));
        return ShapeId{static_cast<std::uint32_t>(recipes.size())};
    }

    btCollisionShape* Own(btCollisionShape* shape) {
        ownedShapes.emplace_back(shape);
        return shape;
    }

    // The Bullet shape of a recipe at a scale, built once and shared by every body using it.
    btCollisionShape* ShapeFor(ShapeId id, float scale) {
        // The caller must pass an id that Recipe accepts, because the lookup below indexes the
        // table without checking.
        auto key = std::make_pair(id.value, scale);
        if (auto it = shapeCache.find(key); it != shapeCache.end()) {
            return it->second;
        }
        ShapeRecipe& r = recipes[id.value - 1];
        btCollisionShape* shape = nullptr;
        switch (r.kind) {
            case ShapeKind::Box:
                shape = Own(new btBoxShape(ToBt(r.halfExtents * scale)));
                break;
            case ShapeKind::Sphere:
                shape = Own(new btSphereShape(r.radius * scale));
                break;
            case ShapeKind::Cylinder: {
                // The recipe's height is already a half height here, unlike a coin's. Bullet's
                // three cylinder classes differ in which component of the half extents runs along
                // the axis.
                const float rad = r.radius * scale;
                const float half = r.height * scale;
                if (r.axis == Axis::X) {
                    shape = Own(new btCylinderShapeX(btVector3(half, rad, rad)));
                } else if (r.axis == Axis::Z) {
                    shape = Own(new btCylinderShapeZ(btVector3(rad, rad, half)));
                } else {
                    shape = Own(new btCylinderShape(btVector3(rad, half, rad)));
                }
                break;
            }
            case ShapeKind::Coin: {
                const float rad = r.radius * scale;
                const float thick = r.height * scale;
                // The margin is taken off the radius and off the half thickness. A coin of radius
                // 0.5 and thickness 0.1 has the margin 0.02, an inner radius of 0.48 and a halfY
                // of 0.03.
                const float margin = std::min(kCoinMargin, thick * 0.25f);
                const float inner = rad - margin;
                const float halfY = thick * 0.5f - margin;
                if (settings.coinCollision == CoinCollision::Cylinder) {
                    // Bullet's cylinder expects outer half extents and takes its margin off them
                    // itself, so the full radius and half thickness go in, not inner and halfY.
                    auto* cylinder = new btCylinderShape(btVector3(rad, thick * 0.5f, rad));
                    cylinder->setMargin(margin);
                    shape = Own(cylinder);
                    break;
                }
                shape = Own(new detail::CoinShape(inner, halfY, margin, r.sides));
                break;
            }
            case ShapeKind::Hull: {
                auto* hull = new btConvexHullShape();
                for (const glm::vec3& p : r.points) {
                    // The false puts off recomputing the bounding box. It is done once after the
                    // last point; without that call the hull would keep a stale box.
                    hull->addPoint(ToBt(p * scale), false);
                }
                hull->recalcLocalAabb();
                shape = Own(hull);
                break;
            }
            case ShapeKind::Compound: {
                auto* compound = new btCompoundShape();
                Own(compound);
                const std::vector<CompoundChild> children = r.children;
                for (const CompoundChild& c : children) {
                    btTransform local(ToBt(c.rotation), ToBt(c.position * scale));
                    // The child's offset and its shape grow by the same factor, which keeps the
                    // compound's proportions. The recursion ends because CreateCompoundShape
                    // accepts only shapes that already exist, so a compound cannot contain itself.
                    compound->addChildShape(local, ShapeFor(c.shape, scale));
                }
                shape = compound;
                break;
            }
            case ShapeKind::Mesh:
                // At scale 1 bodies use the mesh shape itself. Other scales wrap it, so the
                // triangle tree is built once and shared by all sizes.
                if (scale == 1.0f) {
                    shape = r.meshShape;
                } else {
                    shape = Own(new btScaledBvhTriangleMeshShape(r.meshShape,
                                                                 btVector3(scale, scale, scale)));
                }
                break;
        }
        shapeCache.emplace(key, shape);
        return shape;
    }

    // Reads the slot's type, shape, scale and mass, so these must be up to date before the call.
    // Coins use the exact formula of a solid disc in place of Bullet's estimate from the shape;
    // bodies that are not dynamic get zero.
    btVector3 InertiaFor(const Slot& s, btCollisionShape* shape) const {
        if (s.type != BodyType::Dynamic) {
            return btVector3(0, 0, 0);
        }
        const ShapeRecipe& r = recipes[s.shape.value - 1];
        if (r.kind == ShapeKind::Coin) {
            return ToBt(CoinInertia(s.mass, r.radius * s.scale, r.height * s.scale));
        }
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(s.mass, inertia);
        return inertia;
    }

    // Bullet keeps its own copy of these values, so a change to a material reaches a body only
    // when this runs again for it.
    void ApplyMaterial(Slot& s) {
        const Material& m = materials[s.material.value].material;
        s.body->setFriction(m.friction);
        s.body->setRollingFriction(m.rollingFriction);
        s.body->setRestitution(m.restitution);
    }

    // One bit per layer: layer 0 gives 1 and layer 5 gives 32.
    int Group(const Slot& s) const { return 1 << s.layer; }

    // Bullet steps only the bodies that are not static when they are added, so a resting
    // piece comes back as the dynamic body it is.
    void AddToWorld(Slot& s) {
        if (s.resting) {
            Unrest(s);
        }
        world->addRigidBody(s.body.get(), Group(s), -1);
    }

    void Readd(Slot& s) {
        if (s.enabled) {
            world->removeRigidBody(s.body.get());
            AddToWorld(s);
        }
    }

    // Forgets which pairs a body was in, so that it enters afresh when it comes back.
    void ForgetPairs(std::uint32_t index) {
        // Looks at both halves of the key, since the body may stand on either side. Erasing keeps
        // the rest in order, which the binary searches in ScanContacts rely on.
        auto involves = [index](std::uint64_t key) {
            return static_cast<std::uint32_t>(key >> 32) == index ||
                   static_cast<std::uint32_t>(key) == index;
        };
        std::erase_if(overlaps, involves);
        std::erase_if(contacts, involves);
    }

    // Brings the Bullet body in line with the slot's type, shape and mass. Callers run it while
    // the body is outside the world and then call AddToWorld, because Bullet decides on adding
    // whether it will step a body. It clears any resting state, so the body starts awake if it is
    // dynamic.
    void ConfigureBody(Slot& s) {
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
            // A body 0.1 thin gets swept tests once it moves more than 0.05 in a step, with a
            // sphere of radius 0.04. That sphere is thinner than the body, so it does not stick
            // out at the thin sides.
            const btScalar thinnest = std::min({size.x(), size.y(), size.z()});
            b->setCcdMotionThreshold(thinnest * 0.5f);
            b->setCcdSweptSphereRadius(thinnest * 0.4f);
            b->setMassProps(s.mass, InertiaFor(s, b->getCollisionShape()));
            b->updateInertiaTensor();
            // Forced, because a body that was kinematic carries DISABLE_DEACTIVATION, which the
            // plain setter leaves in place; the body could then never fall asleep.
            b->forceActivationState(ACTIVE_TAG);
            b->setDeactivationTime(0);
        } else {
            b->setMassProps(0, btVector3(0, 0, 0));
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body must stay active: Bullet skips a pair in which both bodies are
            // inactive, so its contacts with resting pieces and triggers would otherwise not be
            // computed.
            b->forceActivationState(s.type == BodyType::Kinematic ? DISABLE_DEACTIVATION
                                                                  : ISLAND_SLEEPING);
        }
        // Bullet derives a kinematic body's velocity from the difference between this transform
        // and the current one. Making them equal keeps an earlier pose from turning into speed.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setInterpolationLinearVelocity(b->getLinearVelocity());
        b->setInterpolationAngularVelocity(b->getAngularVelocity());
    }

    bool PerPiece() const { return settings.resting == Resting::PerPiece; }

    // A dynamic body at rest becomes a static stand-in: no mass, no velocity, asleep. It
    // leaves every island, so bodies moving against it no longer wake the pile it lies in, and
    // pairs with other static bodies or stand-ins cost nothing.
    void Rest(Slot& s) {
        btRigidBody* b = s.body.get();
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // With zero mass Bullet treats the body as static. The slot's own mass stays untouched,
        // since Unrest restores the body from it.
        b->setMassProps(0, btVector3(0, 0, 0));
        b->updateInertiaTensor();
        // Tells the pair filter that this static-looking object still has to meet kinematic
        // bodies.
        b->setUserIndex2(kRestingMark);
        b->forceActivationState(ISLAND_SLEEPING);
        s.resting = true;
    }

    // Back to a dynamic body at rest where it lies.
    void Unrest(Slot& s) {
        btRigidBody* b = s.body.get();
        s.resting = false;
        b->setUserIndex2(0);
        // Restoring the mass also clears Bullet's static flag and brings back the pull of gravity,
        // which went with the mass.
        b->setMassProps(s.mass, InertiaFor(s, b->getCollisionShape()));
        b->updateInertiaTensor();
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
        // Starts the wait for rest from nothing. Together with the active state this keeps the
        // last loop of SettlePieces from resting a piece that was woken in the same call.
        s.slowTime = 0.0f;
    }

    // Wakes a dynamic body, and a resting piece first turns dynamic again.
    void Activate(Slot& s) {
        // Static and kinematic bodies are left alone, so callers such as Wake and WakeAround need
        // not check the type themselves.
        if (s.type != BodyType::Dynamic) {
            return;
        }
        if (s.resting) {
            Unrest(s);
        }
        s.body->activate(true);
    }

    struct WakeInBox : public btBroadphaseAabbCallback {
        explicit WakeInBox(Impl& world) : impl(world) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int index = o->getUserIndex();
            if (index >= 0 && static_cast<std::size_t>(index) < impl.slots.size()) {
                Slot& s = impl.slots[static_cast<std::size_t>(index)];
                if (s.body && s.type == BodyType::Dynamic && !s.body->isActive()) {
                    // Waking changes the body's state but not the broadphase tree, so it can be
                    // done while the tree is being walked.
                    impl.Activate(s);
                }
            }
            return true;
        }
        Impl& impl;
    };

    // Wakes every resting or sleeping body whose box overlaps lo..hi (grown by the wake margin).
    void WakeIn(btVector3 lo, btVector3 hi) {
        const btVector3 grow(kWakeMargin, kWakeMargin, kWakeMargin);
        WakeInBox callback(*this);
        broadphase->aabbTest(lo - grow, hi + grow, callback);
    }

    // Wakes every resting or sleeping body in the box swept from lo..hi to lo2..hi2.
    void WakeInSweep(btVector3 lo, btVector3 hi, const btVector3& lo2, const btVector3& hi2) {
        // The two boxes are joined into one: a move from 0..1 to 2..3 searches 0..3. For a
        // diagonal move this includes corners the body never crosses, so a few pieces too many may
        // wake, but none in its path is missed.
        lo.setMin(lo2);
        hi.setMax(hi2);
        WakeIn(lo, hi);
    }

    // Wakes the bodies at rest around one that is about to jump, leave or change shape, so
    // none is left lying on nothing.
    void WakeAround(const Slot& s) {
        // A disabled body supports nothing and a trigger carries nothing, so neither leaves a gap.
        // Callers must come here before they change the pose or shape or remove the body, since
        // the search uses the place it still occupies.
        if (!s.enabled || s.trigger) {
            return;
        }
        btVector3 lo;
        btVector3 hi;
        s.body->getCollisionShape()->getAabb(s.body->getWorldTransform(), lo, hi);
        WakeIn(lo, hi);
    }

    // Timed here rather than by Bullet, which restarts the time of anything near a kinematic
    // body at every step, moving or not.
    bool ReadyToRest(const Slot& s) const { return s.slowTime >= settings.deactivationTime; }

    void TimeSlowSpells() {
        // Thresholds are squared once so that the loop can compare squared lengths and needs no
        // square roots.
        const btScalar lin = settings.linearSleepThreshold * settings.linearSleepThreshold;
        const btScalar ang = settings.angularSleepThreshold * settings.angularSleepThreshold;
        for (Slot& s : slots) {
            if (!s.body || !s.enabled || s.type != BodyType::Dynamic || s.resting) {
                continue;
            }
            const btRigidBody* b = s.body.get();
            const bool slow =
                b->getLinearVelocity().length2() < lin && b->getAngularVelocity().length2() < ang;
            // A single step above either threshold starts the count again. With a fixed step of
            // 0.02 and a deactivation time of 0.5, a body must stay slow for about 25 steps in a
            // row.
            s.slowTime = slow ? s.slowTime + settings.fixedDt : 0.0f;
        }
    }

    // Velocity of a point on a rigid body: the velocity of its centre plus the part its spin adds
    // at that distance. The result is a vector, and the caller squares its length.
    static btVector3 PointSpeed(const btRigidBody* b, const btVector3& point) {
        return b->getLinearVelocity() +
               b->getAngularVelocity().cross(point - b->getCenterOfMassPosition());
    }

    // After a step: wakes resting pieces that something moving touched, and lets awake pieces
    // that are at rest, and touch nothing still moving, rest.
    void SettlePieces() {
        // Comes first because MarkBlocked asks whether the neighbours are ready to rest, so all
        // the times must be current before any contact is read.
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
            // Bullet keeps a manifold while two bounding boxes overlap, even when the shapes do
            // not touch.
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
                // With a limit of 0.3 the normal may lean up to about 72 degrees from vertical and
                // still count as support. Pieces leaning more steeply against each other are
                // neighbours, and neither is woken as the other's load.
                if (rise > kLiesOn) {
                    supports.emplace_back(ib, ia);
                } else if (rise < -kLiesOn) {
                    supports.emplace_back(ia, ib);
                }
                continue;
            }
            // One side rests and the other does not. The resting piece is either woken outright or
            // has the push recorded for WakeShoved.
            if (a.resting || b.resting) {
                const std::uint32_t rest = a.resting ? ia : ib;
                if (ShouldWake(a.resting ? b : a, *m, points, a.resting, rest)) {
                    toWake.push_back(rest);
                }
                continue;
            }
            // Checked in both directions, since each of two awake bodies can keep the other from
            // resting.
            MarkBlocked(a, ia, b);
            MarkBlocked(b, ib, a);
        }
        // WakeShoved and WakeWithWhatTheyHoldUp find all the pieces lying on one base by binary
        // search, so the pairs must be sorted before either runs.
        std::sort(supports.begin(), supports.end());
        WakeShoved(up);
        // A resting piece that loses a contact may have lost what held it up, however slowly
        // that went.
        for (std::uint64_t key : endedContacts) {
            // Both ends go in because the key does not say which one held up the other. An end
            // that is awake already is skipped later.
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
    void WakeWithWhatTheyHoldUp() {
        // Walks by index because the list grows inside the loop. With pairs (1,2) and (2,3) and a
        // start at 1, piece 1 adds 2 and piece 2 adds 3, so the whole stack wakes in one call.
        for (std::size_t next = 0; next < toWake.size(); ++next) {
            const std::uint32_t index = toWake[next];
            Slot& s = slots[index];
            // Also what ends the walk: a piece stops being resting once it is woken, so duplicates
            // and rings of support are passed over the second time.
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
    void MarkBlocked(const Slot& s, std::uint32_t index, const Slot& other) {
        if (s.type != BodyType::Dynamic) {
            return;
        }
        // A static neighbour never blocks. Two dynamic bodies that have both been slow for long
        // enough do not block each other either, so a settled pile can rest in one go.
        if (other.type == BodyType::Kinematic ? other.movedThisStep
                                              : other.type == BodyType::Dynamic &&
                                                    other.body->isActive() && !ReadyToRest(other)) {
            blocked[index] = 1;
        }
    }

    // Whether `other`, touching the resting piece `rest` through manifold m, moves it enough
    // to wake it now: a kinematic body that moved, or a dynamic one whose contact point moved
    // faster than wakeSpeed before or after the step (something landing, sliding, or carrying
    // it away). A slower dynamic body's push is added to the piece's pushOn, weighed against
    // what holds the piece once every contact is read (WakeShoved).
    bool ShouldWake(const Slot& other, const btPersistentManifold& m, int points, bool restIsBody0,
                    std::uint32_t rest) {
        if (other.type == BodyType::Static) {
            return false;
        }
        if (other.type == BodyType::Kinematic) {
            return other.movedThisStep;
        }
        // A body asleep in Bullet's sense exerts no new push.
        if (!other.body->isActive()) {
            return false;
        }
        const btRigidBody* b = other.body.get();
        const btScalar limit = settings.wakeSpeed * settings.wakeSpeed;
        btVector3 push(0, 0, 0);
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m.getContactPoint(p);
            // Takes the contact point on the surface of the moving body, because its speed there
            // is what counts. That body is body1 when the resting piece is body0.
            const btVector3 at = restIsBody0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            const btVector3 arm = at - b->getCenterOfMassPosition();
            // The speed before the step matters for a landing: the solver may have stopped the
            // body by now, and the speed after the step alone would make the hit look gentle.
            const btVector3 before = other.preLinear + other.preAngular.cross(arm);
            if (PointSpeed(b, at).length2() > limit || before.length2() > limit) {
                return true;
            }
            // The normal points from body1 to body0.
            push +=
                (restIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB) * pt.m_appliedImpulse;
        }
        // The first push on a piece puts it in the list. If its sum is still exactly zero at the
        // next contact it is entered again, which merely repeats the same test.
        if (pushOn[rest].isZero()) {
            shoved.push_back(rest);
        }
        pushOn[rest] += push;
        // No wake so far: WakeShoved decides once the pushes of all the contacts have been added
        // up.
        return false;
    }

    // Wakes the resting pieces shoved sideways this step harder than friction would hold them
    // were they dynamic: wakeShove times the friction of the piece on a like surface times the
    // weight it carries (its own, what awake bodies press down on it, and the resting pieces
    // lying on it). A stand-in takes any push without moving, so without this a wall of them
    // would hold back what the pusher drives into it. Needs `supports` sorted.
    void WakeShoved(const btVector3& up) {
        // The impulse gravity gives a unit of mass in one step, so that weights can be compared
        // with contact impulses. Gravity 10 and a step of 0.02 give 0.2.
        const btScalar weight = static_cast<btScalar>(glm::length(settings.gravity)) *
                                static_cast<btScalar>(settings.fixedDt);
        for (std::uint32_t index : shoved) {
            const Slot& s = slots[index];
            const btVector3& push = pushOn[index];
            // The part of the push along up, so it is negative when the piece is pressed down. An
            // upward push adds nothing to the load below, and it does not make the piece lighter
            // either.
            const btScalar down = push.dot(up);
            btScalar carried = s.mass * weight + std::max(btScalar(0), -down);
            auto it = std::lower_bound(supports.begin(), supports.end(),
                                       std::make_pair(index, std::uint32_t{0}));
            for (; it != supports.end() && it->first == index; ++it) {
                // Counts the pieces lying directly on this one, not those higher in the stack.
                carried += slots[it->second].mass * weight;
            }
            // Bullet multiplies the friction of the two surfaces, so a like surface means the
            // square: 0.5 gives 0.25.
            const btScalar friction = s.body->getFriction() * s.body->getFriction();
            const btVector3 sideways = push - up * down;
            // For a lone piece of mass 1 under gravity 10, with a step of 0.02, friction 0.5 and
            // wakeShove 1, the limit is 0.25 times 0.2, or 0.05. A sideways impulse of 0.06 wakes
            // it.
            if (sideways.length() > settings.wakeShove * friction * carried) {
                toWake.push_back(index);
            }
        }
    }

    // Before a step: wakes the resting pieces in the box each moving body sweeps, so that what
    // it is about to hit takes the blow as a dynamic body would (a landing coin pushes the coins
    // it lands on instead of bouncing off an immovable floor). A body slow enough to rest is
    // not moving in this sense: its jitter must not keep its neighbours from resting.
    void WakeAhead(float dt) {
        const btScalar lin = settings.linearSleepThreshold * settings.linearSleepThreshold;
        const btScalar ang = settings.angularSleepThreshold * settings.angularSleepThreshold;
        // Waking does not resize the table, so the loop may go on. A piece woken here has no
        // velocity yet and is passed over if the loop reaches it later.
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
            // Where the body would get in this step if nothing stopped it, with gravity's gain
            // included. Falling at 2 under gravity 10 for 0.02, it moves 2.2 times 0.02, or 0.044.
            const btVector3 move = (v + b->getGravity() * dt) * dt;
            WakeInSweep(lo, hi, lo + move, hi + move);
        }
    }

    // Does one fixed step in a set order: move the kinematic bodies, note the velocities of the
    // dynamic ones, wake what is about to be hit, simulate, read the contacts, then settle the
    // pieces. stepIndex and stepCount spread a kinematic move over all the fixed steps of the
    // frame.
    void RunFixedStep(int stepIndex, int stepCount) {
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
                // With four steps t is 0.25, 0.5, 0.75 and 1, so the body reaches its target
                // exactly at the end of the frame instead of jumping there in the first step.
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
                // Sets the pose and not a velocity. Bullet works out the velocity from the change
                // of pose, and uses it to push what the body touches.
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

        // This is a global of Bullet, shared by all worlds in the process, so the old value is put
        // back after the step.
        const btScalar savedDeactivation = gDeactivationTime;
        gDeactivationTime = settings.deactivationTime;
        const auto start = std::chrono::steady_clock::now();
        // Zero substeps turns off Bullet's own time splitting: it simulates dt in one piece, as
        // Step has already done the splitting.
        world->stepSimulation(dt, 0, dt);
        // Must come before SettlePieces, which reads the list of ended contacts made here.
        ScanContacts();
        if (PerPiece()) {
            SettlePieces();
        }
        lastStepMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        gDeactivationTime = savedDeactivation;

        for (Slot& s : slots) {
            // A resting piece is inactive and is not marked, so a settled pile adds nothing to the
            // list of moved bodies.
            if (s.body && s.enabled && s.type == BodyType::Dynamic && s.body->isActive()) {
                s.movedThisStep = true;
            }
        }
        // The targets must survive until the last fixed step because each step interpolates
        // towards them. A frame too short for any step keeps them for the next Step call.
        if (stepIndex + 1 == stepCount) {
            for (Slot& s : slots) {
                s.pending.reset();
            }
        }
    }

    static bool Contains(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
        return std::binary_search(sorted.begin(), sorted.end(), key);
    }

    // Builds the lists of touching pairs afresh from Bullet's manifolds and compares them with
    // those of the previous fixed step. A pair missing from the old list is an event; one already
    // in it is carried over silently.
    void ScanContacts() {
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
            // The closest point decides whether the pair really touches, and it also supplies the
            // position in a collision event.
            int nearest = 0;
            for (int p = 1; p < points; ++p) {
                if (m->getContactPoint(p).getDistance() <
                    m->getContactPoint(nearest).getDistance()) {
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
                // Goes by the slot's type and not by Bullet's flags, so a resting piece, still
                // Dynamic here, goes on counting as inside the trigger.
                if (slots[other].type == BodyType::Static) {
                    continue;
                }
                const std::uint64_t key = PairKey(trigger, other);
                // Entering needs a distance of zero or less, but staying in needs just a contact
                // point. A body hovering at the edge therefore does not enter again and again.
                if (Contains(overlaps, key)) {
                    nextOverlaps.push_back(key);
                } else if (point.getDistance() <= 0) {
                    nextOverlaps.push_back(key);
                    triggerEvents.emplace_back(HandleOf(trigger), HandleOf(other));
                }
                continue;
            }
            // Bullet may list the two bodies in either order, so the lower index goes first to
            // give one key per pair.
            const std::uint64_t key = PairKey(std::min(ia, ib), std::max(ia, ib));
            if (Contains(contacts, key)) {
                nextContacts.push_back(key);
            } else if (point.getDistance() <= kTouchDistance) {
                nextContacts.push_back(key);
                collisionEvents.push_back(MakeCollision(ia, ib, point));
            }
        }
        // Sorted for the binary search of the next step. A pair can have several manifolds, for
        // instance with compound shapes, so repeated keys are removed.
        std::sort(nextOverlaps.begin(), nextOverlaps.end());
        nextOverlaps.erase(std::unique(nextOverlaps.begin(), nextOverlaps.end()),
                           nextOverlaps.end());
        std::sort(nextContacts.begin(), nextContacts.end());
        nextContacts.erase(std::unique(nextContacts.begin(), nextContacts.end()),
                           nextContacts.end());
        if (PerPiece()) {
            endedContacts.clear();
            // Finds pairs in the old list but not in the new one. Both must be sorted, and this
            // has to happen before the swap overwrites the old list.
            std::set_difference(contacts.begin(), contacts.end(), nextContacts.begin(),
                                nextContacts.end(), std::back_inserter(endedContacts));
        }
        // Swapping keeps both buffers allocated, so a steady scene needs no new memory here.
        overlaps.swap(nextOverlaps);
        contacts.swap(nextContacts);
    }

    // Unlike PointSpeed, this takes a dynamic body's velocity from before the step, when the
    // impact had not yet been absorbed. A kinematic body keeps the velocity Bullet derived from
    // its move.
    btVector3 PointVelocity(const Slot& s, const btVector3& point) const {
        if (s.type == BodyType::Static) {
            return btVector3(0, 0, 0);
        }
        const btRigidBody* b = s.body.get();
        btVector3 lin = s.type == BodyType::Dynamic ? s.preLinear : b->getLinearVelocity();
        btVector3 ang = s.type == BodyType::Dynamic ? s.preAngular : b->getAngularVelocity();
        return lin + ang.cross(point - b->getCenterOfMassPosition());
    }

    CollisionEvent MakeCollision(std::uint32_t ia, std::uint32_t ib, const btManifoldPoint& p) {
        CollisionEvent e;
        e.a = HandleOf(ia);
        e.b = HandleOf(ib);
        const btVector3 at = p.getPositionWorldOnB();
        e.point = ToGlm(at);
        e.relativeSpeed = (PointVelocity(slots[ia], at) - PointVelocity(slots[ib], at)).length();
        return e;
    }

    // Deliver asks this because a callback may have destroyed or disabled a body that a later
    // event names.
    bool Live(BodyHandle h) const {
        const Slot* s = Find(h);
        return s != nullptr && s->enabled;
    }

    void Deliver() {
        if (triggerEvents.empty() && collisionEvents.empty()) {
            return;
        }
        // While this is set, Step returns at once, so a callback cannot start a simulation inside
        // the one that called it.
        delivering = true;
        // The events move to local lists, so callbacks work on the world without touching the
        // lists being walked. The clears below are needed because a moved-from vector has no
        // guaranteed content.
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
};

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
        // Disabled bodies have already left the world, so only the enabled ones are removed.
        if (s.body && s.enabled) {
            impl_->world->removeRigidBody(s.body.get());
        }
    }
    impl_->slots.clear();
    // Destroyed by hand while the pair filter still exists: the world points to it, and as a later
    // member it would otherwise go first.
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

Result<ShapeId> PhysicsWorld::CreateBoxShape(glm::vec3 halfExtents) {
    if (!Finite(halfExtents) || halfExtents.x <= 0 || halfExtents.y <= 0 || halfExtents.z <= 0) {
        return Error{"box half extents must be positive"};
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Box;
    r.halfExtents = halfExtents;
    return impl_->AddRecipe(std::move(r));
}

Result<ShapeId> PhysicsWorld::CreateSphereShape(float radius) {
    // The negated comparison turns away NaN along with zero and negative values.
    if (!(radius > 0) || !std::isfinite(radius)) {
        return Error{"sphere radius must be positive"};
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Sphere;
    r.radius = radius;
    return impl_->AddRecipe(std::move(r));
}

Result<ShapeId> PhysicsWorld::CreateCylinderShape(float radius, float halfHeight, Axis axis) {
    if (!(radius > 0) || !(halfHeight > 0) || !std::isfinite(radius) ||
        !std::isfinite(halfHeight)) {
        return Error{"cylinder radius and half height must be positive"};
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Cylinder;
    r.radius = radius;
    r.height = halfHeight;
    r.axis = axis;
    return impl_->AddRecipe(std::move(r));
}

Result<ShapeId> PhysicsWorld::CreateCoinShape(float radius, float thickness, int sides) {
    if (!(radius > 0) || !(thickness > 0) || !std::isfinite(radius) || !std::isfinite(thickness)) {
        return Error{"coin radius and thickness must be positive"};
    }
    if (sides < 6 || sides > 64) {
        return Error{"coin sides must be 6..64"};
    }
    // Keeps the core of the coin, after the margin is taken off, wider than the margin itself at
    // scale 1. A radius of 0.04 is refused.
    if (radius <= 2 * kCoinMargin) {
        return Error{"coin radius too small for its collision margin"};
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Coin;
    r.radius = radius;
    r.height = thickness;
    r.sides = sides;
    return impl_->AddRecipe(std::move(r));
}

Result<ShapeId> PhysicsWorld::CreateConvexHullShape(std::span<const glm::vec3> points) {
    if (points.size() < 4) {
        return Error{"a convex hull needs at least 4 points"};
    }
    for (const glm::vec3& p : points) {
        if (!Finite(p)) {
            return Error{"convex hull point is not finite"};
        }
    }
    // Spread in three dimensions: farthest point, farthest from that line, from that plane.
    const glm::vec3 p0 = points[0];
    glm::vec3 p1 = p0;
    for (const glm::vec3& p : points) {
        if (glm::length(p - p0) > glm::length(p1 - p0)) {
            p1 = p;
        }
    }
    glm::vec3 p2 = p0;
    float best = 0;
    for (const glm::vec3& p : points) {
        // The cross product's length is the base length times the distance from the line. The base
        // is the same for all points, so the largest value marks the farthest point.
        const float d = glm::length(glm::cross(p1 - p0, p - p0));
        if (d > best) {
            best = d;
            p2 = p;
        }
    }
    const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    float volume = 0;
    for (const glm::vec3& p : points) {
        // The dot product with the unnormalised normal is the volume of the box-like solid spanned
        // by the three edges. It is zero when the points lie in one plane.
        volume = std::max(volume, std::abs(glm::dot(n, p - p0)));
    }
    const float scale = glm::length(p1 - p0);
    // The limit grows with the cube of the size, so the answer does not depend on the units. The
    // corners of a unit cube span a volume of 1 against a limit of about 0.000005. A size of zero
    // means that all the points coincide.
    if (scale <= 0 || volume <= 1e-6f * scale * scale * scale) {
        return Error{"convex hull points are flat or coincide"};
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Hull;
    r.points.assign(points.begin(), points.end());
    return impl_->AddRecipe(std::move(r));
}

Result<ShapeId> PhysicsWorld::CreateCompoundShape(std::span<const CompoundChild> children) {
    if (children.empty()) {
        return Error{"a compound shape needs at least one child"};
    }
    for (const CompoundChild& c : children) {
        const ShapeRecipe* child = impl_->Recipe(c.shape);
        if (child == nullptr) {
            return Error{"compound child shape is unknown"};
        }
        if (child->kind == ShapeKind::Mesh) {
            return Error{"compound child cannot be a mesh"};
        }
        if (!Finite(c.position)) {
            return Error{"compound child position is not finite"};
        }
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Compound;
    r.children.assign(children.begin(), children.end());
    for (CompoundChild& c : r.children) {
        // Bullet expects unit rotations, so it is normalised once here and ShapeFor can use it as
        // it is.
        c.rotation = glm::normalize(c.rotation);
    }
    return impl_->AddRecipe(std::move(r));
}

Result<ShapeId> PhysicsWorld::CreateMeshShape(std::span<const glm::vec3> vertices,
                                              std::span<const std::uint32_t> indices) {
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) {
        return Error{"a mesh needs vertices and whole triangles"};
    }
    for (std::uint32_t i : indices) {
        // Bullet reads vertices through these indices without a range check, so a bad one must be
        // caught here.
        if (i >= vertices.size()) {
            return Error{"mesh index out of range"};
        }
    }
    for (const glm::vec3& v : vertices) {
        if (!Finite(v)) {
            return Error{"mesh vertex is not finite"};
        }
    }
    ShapeRecipe r;
    r.kind = ShapeKind::Mesh;
    for (const glm::vec3& v : vertices) {
        r.meshVertices.insert(r.meshVertices.end(), {v.x, v.y, v.z});
    }
    r.meshIndices.assign(indices.begin(), indices.end());
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
    // The pointers are taken after both vectors have been filled, since further growth could move
    // their buffers.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    r.meshArray->addIndexedMesh(mesh, PHY_INTEGER);
    // Builds the triangle tree now, with compressed boxes, so the cost falls on loading and not on
    // the first body.
    auto* shape = new btBvhTriangleMeshShape(r.meshArray.get(), true);
    impl_->Own(shape);
    r.meshShape = shape;
    return impl_->AddRecipe(std::move(r));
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
    // All the checks come before a slot is taken, so a refused description leaves the table as it
    // was.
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

    std::uint32_t index;
    // Reuses the slot freed last. Its generation was raised when the former body was destroyed, so
    // the new handle differs from the old one.
    if (!m.freeSlots.empty()) {
        index = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m.slots.size());
        // May move the whole table, so pointers and references to slots must not be held across a
        // CreateBody call.
        m.slots.emplace_back();
    }
    Slot& s = m.slots[index];
    s.type = desc.type;
    s.shape = desc.shape;
    s.scale = desc.scale;
    // Zero mass also keeps SetKinematic from later turning a body that was created kinematic into
    // a dynamic one.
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
    // There is no motion state, so the pose is kept in the Bullet body alone and is read from
    // there.
    btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, shape, m.InertiaFor(s, shape));
    info.m_startWorldTransform =
        btTransform(ToBt(glm::normalize(desc.rotation)), ToBt(desc.position));
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = m.settings.linearSleepThreshold;
    info.m_angularSleepingThreshold = m.settings.angularSleepThreshold;
    s.body = std::make_unique<btRigidBody>(info);
    // The link from a Bullet object back to its slot. Contact scans and ray casts index the table
    // with it.
    s.body->setUserIndex(static_cast<int>(index));
    m.ApplyMaterial(s);
    m.ConfigureBody(s);
    m.AddToWorld(s);
    // Done after adding, because AddToWorld turns a resting piece dynamic again, and Bullet would
    // not step a body that was static when added.
    if (desc.startAsleep && s.type == BodyType::Dynamic) {
        if (m.PerPiece()) {
            m.Rest(s);
        } else {
            s.body->setActivationState(ISLAND_SLEEPING);
        }
    }
    ++m.liveBodies;
    return BodyHandle{index, s.generation};
}

void PhysicsWorld::DestroyBody(BodyHandle body) {
    Impl& m = *impl_;
    Slot* s = m.Find(body);
    if (s == nullptr) {
        return;
    }
    // Comes first, while the body still has the shape and pose that show where its neighbours are.
    m.WakeAround(*s);
    if (s->enabled) {
        m.world->removeRigidBody(s->body.get());
    }
    s->body.reset();
    s->pending.reset();
    // Old handles stop matching from here on. Zero is skipped when the counter wraps, since it
    // marks the invalid handle.
    if (++s->generation == 0) {
        s->generation = 1;
    }
    // The index will be reused. Without this the next body in the slot would inherit these pairs,
    // and its first contact with the same partner would raise no event.
    m.ForgetPairs(body.index);
    m.freeSlots.push_back(body.index);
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

// Replaces Bullet's group test with one on the slot's layer and trigger flag, so the caller's mask
// alone decides what the ray can hit. It refers to the slot table and must not outlive the call.
struct LayerRayCallback : public btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, const std::vector<Slot>& bodySlots,
                     std::uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to),
          slots(bodySlots),
          layerMask(mask),
          hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Slot& s = slots[static_cast<std::size_t>(o->getUserIndex())];
        // A mask of 5 has bits 0 and 2 set, so the ray meets bodies on layers 0 and 2 and passes
        // through the others.
        return (layerMask & (1u << s.layer)) != 0 && (hitTriggers || !s.trigger);
    }

    const std::vector<Slot>& slots;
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

// Equal hashes stand for bit-identical motion state, not merely close values, which suits checking
// that two runs agree. Masses, materials, layers and user values are not included.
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
        // The slot index and generation go in too, so the same poses held by different slots give
        // a different hash.
        f.Add(i);
        f.Add(s.generation);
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

// Moments of a solid cylinder whose axis is Y. Mass 12, radius 1 and thickness 1 give 6 about the
// axis and 12 times 4 over 12, or 4, across it.
glm::vec3 PhysicsWorld::CoinInertia(float mass, float radius, float thickness) {
    const float axial = 0.5f * mass * radius * radius;
    const float across = mass * (3.0f * radius * radius + thickness * thickness) / 12.0f;
    return glm::vec3(across, axial, across);
}

}  // namespace engine
