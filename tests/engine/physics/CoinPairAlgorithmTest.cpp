/*
 * Collides two coins at fixed poses twice, once through a plain Bullet dispatcher and once with
 * the coin pair algorithm registered, and requires both to agree on the deepest contact. Pose
 * builds the transforms and kCases lists them with the fewest points wanted. For each case
 * MatchesTheHull calls Meet once per dispatcher and compares the two results. Meet creates its own
 * dispatcher, shape and objects on every call, so no contact carries over from one run to the
 * next. A separate test checks the type test and the rim geometry of CoinShape itself.
 */
#include "engine/physics/detail/CoinPairAlgorithm.h"
#include "engine/physics/detail/CoinShape.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace engine::detail {
namespace {

// The game's coin: 0.45 across the rim, 0.16 thick, margin 0.02.
constexpr btScalar kMargin = 0.02f;
constexpr btScalar kInner = 0.45f - kMargin;
constexpr btScalar kHalf = 0.08f - kMargin;
constexpr btScalar kDeg = SIMD_PI / 180.0f;

struct Contact {
    btVector3 normal;  // on B, pointing to A
    btScalar depth;    // negative: overlapping
    int points;
};

// Meets coin A at `a` with coin B at `b` once, through a dispatcher with or without the coin
// pair algorithm; the manifold's deepest point, none without one.
std::optional<Contact> Meet(bool coinPairs, const btTransform& a, const btTransform& b) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    // Built in both modes but registered only when coinPairs is set. It is a local that lives to
    // the end of the function, so it outlasts the algorithm found below.
    CoinPairAlgorithm::CreateFunc func(config.getCollisionAlgorithmCreateFunc(
        CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
    if (coinPairs) {
        CoinPairAlgorithm::Register(dispatcher, func);
    }
    CoinShape shape(kInner, kHalf, kMargin, 12);
    btCollisionObject objectA;
    btCollisionObject objectB;
    objectA.setCollisionShape(&shape);
    objectB.setCollisionShape(&shape);
    objectA.setWorldTransform(a);
    objectB.setWorldTransform(b);
    const btCollisionObjectWrapper wrapA(nullptr, &shape, &objectA, a, -1, -1);
    const btCollisionObjectWrapper wrapB(nullptr, &shape, &objectB, b, -1, -1);
    // The null manifold means no shared one is handed in; the contacts are read back afterwards
    // through getAllContactManifolds.
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&wrapA, &wrapB);
    algorithm->processCollision(&wrapA, &wrapB, btDispatcherInfo(), &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    std::optional<Contact> deepest;
    for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold* manifold = manifolds[m];
        // A manifold may hold the pair in either order, and its normal points towards its own body
        // 0. Flipping the sign when body 0 is not objectA keeps every normal pointing from B to A,
        // so the two runs can be compared.
        const btScalar sign = manifold->getBody0() == &objectA ? 1.0f : -1.0f;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            // Distance is negative in overlap, so the smallest value is the deepest point: -0.003
            // beats -0.001.
            if (!deepest || pt.getDistance() < deepest->depth) {
                deepest = Contact{pt.m_normalWorldOnB * sign, pt.getDistance(), 0};
            }
        }
        if (deepest) {
            deepest->points = manifold->getNumContacts();
        }
    }
    // The dispatcher hands out raw memory for algorithms, and freeing it runs no destructor, so
    // the destructor is called by hand first. Contact data must be copied out before this point,
    // as it does not outlive the algorithm.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return deepest;
}

// Yaw about y is applied first and the tilt about the fixed z axis second, so the direction of the
// tilt does not depend on the yaw.
btTransform Pose(btVector3 at, btScalar yawDeg = 0, btScalar tiltDeg = 0) {
    btQuaternion q(btVector3(0, 1, 0), yawDeg * kDeg);
    q = btQuaternion(btVector3(0, 0, 1), tiltDeg * kDeg) * q;
    return btTransform(q, at);
}

struct PairCase {
    const char* name;
    btTransform a;
    btTransform b;
    int minPoints;  // what the coin pair algorithm gives at once; 0: no contact at all
};

class CoinPairContact : public ::testing::TestWithParam<PairCase> {};

// Whatever path the coin pair takes, its deepest point has the hull's normal and depth.
TEST_P(CoinPairContact, MatchesTheHull) {
    const PairCase& c = GetParam();
    const std::optional<Contact> hull = Meet(false, c.a, c.b);
    const std::optional<Contact> ours = Meet(true, c.a, c.b);
    // Zero is an exact demand, not a minimum: both runs must find nothing, and the test returns
    // before either empty optional is read.
    if (c.minPoints == 0) {
        EXPECT_FALSE(hull.has_value());
        EXPECT_FALSE(ours.has_value());
        return;
    }
    ASSERT_TRUE(hull.has_value());
    ASSERT_TRUE(ours.has_value());
    EXPECT_NEAR(ours->depth, hull->depth, 0.0015f);
    // Cosine falls as the angle grows, so a dot product above cos 2° (about 0.9994) means the
    // normals differ by less than two degrees.
    EXPECT_GT(ours->normal.dot(hull->normal), std::cos(2.0f * kDeg))
        << "ours (" << ours->normal.x() << ", " << ours->normal.y() << ", " << ours->normal.z()
        << ") hull (" << hull->normal.x() << ", " << hull->normal.y() << ", " << hull->normal.z()
        << ")";
    EXPECT_GE(ours->points, c.minPoints);
}

// Must stay above kCases, whose initialisers use it; objects in one source file are initialised in
// order of definition.
const btVector3 kOrigin(0, 0, 0);

// Two stacked coins touch below 0.16 between centres and two side by side below 0.9. FaceOnFace at
// 0.157 thus overlaps by 0.003, while SeparatedBeside at 0.95 leaves a gap of about 0.05.
const PairCase kCases[] = {
    {"FaceOnFace", Pose({0.05f, 0.157f, 0.03f}, 7), Pose(kOrigin), 4},
    {"FaceOnFaceHalfOver", Pose({0.55f, 0.156f, 0.2f}, 11), Pose(kOrigin, 3), 4},
    {"FaceOnFaceNarrowOverlap", Pose({0.82f, 0.158f, 0.0f}), Pose(kOrigin), 1},
    {"BelowTheOther", Pose({0.3f, -0.157f, 0.0f}, 20), Pose(kOrigin), 4},
    {"FaceOnFaceTiltedOneDegree", Pose({0.1f, 0.162f, 0.0f}, 0, 1), Pose(kOrigin), 4},
    {"UpsideDown", Pose({0.2f, 0.157f, 0.1f}, 0, 180), Pose(kOrigin), 4},
    {"RimOnRimSideBySide", Pose({0.875f, 0.0f, 0.05f}, 15), Pose(kOrigin), 2},
    {"RimOnRimHalfHigher", Pose({0.0f, 0.07f, -0.87f}, 4), Pose(kOrigin, 9), 2},
    {"EdgeToEdge", Pose({0.875f, 0.15f, 0.0f}), Pose(kOrigin), 1},
    {"CoinOnItsRim", Pose({0.1f, 0.08f + 0.45f - 0.003f, 0.0f}, 0, 90), Pose(kOrigin), 1},
    {"TiltedOnTheFace", Pose({0.3f, 0.22f, 0.0f}, 0, 20), Pose(kOrigin), 1},
    {"SeparatedAbove", Pose({0.0f, 0.3f, 0.0f}), Pose(kOrigin), 0},
    {"SeparatedBeside", Pose({0.95f, 0.0f, 0.0f}, 15), Pose(kOrigin), 0},
    {"FarApart", Pose({3.0f, 1.0f, 0.0f}), Pose(kOrigin), 0},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, CoinPairContact, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PairCase>& p) { return p.param.name; });

TEST(CoinShape, MarksItselfAndReachesItsRim) {
    CoinShape coin(kInner, kHalf, kMargin, 12);
    btBoxShape box(btVector3(1, 1, 1));
    EXPECT_TRUE(CoinShape::Is(&coin));
    EXPECT_FALSE(CoinShape::Is(&box));
    EXPECT_NEAR(coin.RimSupport(1, 0), kInner, 1e-6f);  // a rim point
    // Towards the middle of a side the rim reaches less far than towards a corner: for twelve
    // equal sides, 0.43 * cos 15° is about 0.415.
    EXPECT_NEAR(coin.RimSupport(coin.SideX(0), coin.SideZ(0)), coin.Apothem(), 1e-6f);
}

}  // namespace
}  // namespace engine::detail
