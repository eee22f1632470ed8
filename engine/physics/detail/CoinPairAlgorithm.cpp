#include "engine/physics/detail/CoinPairAlgorithm.h"

#include "engine/physics/detail/CoinShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Axes this close to parallel (cosine of 2 degrees) meet as parallel prisms: the rim's tilt
// is taken into each depth, so the error stays far below a millimetre.
constexpr btScalar kParallel = 0.99939f;

btScalar Sign(btScalar v) {
    return v < 0 ? btScalar(-1) : btScalar(1);
}

// How far a coin reaches from its centre along a unit direction, before its margin.
btScalar Support(const CoinShape& coin, const btMatrix3x3& basis, const btVector3& dir) {
    const btScalar x = basis.getColumn(0).dot(dir);
    const btScalar y = basis.getColumn(1).dot(dir);
    const btScalar z = basis.getColumn(2).dot(dir);
    return coin.RimSupport(x, z) + coin.HalfHeight() * std::abs(y);
}

}  // namespace

CoinPairAlgorithm::CreateFunc::CreateFunc(btCollisionAlgorithmCreateFunc* hulls)
    : hullPairs(hulls) {}

btCollisionAlgorithm* CoinPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    if (!CoinShape::Is(body0->getCollisionShape()) || !CoinShape::Is(body1->getCollisionShape())) {
        return hullPairs->CreateCollisionAlgorithm(info, body0, body1);
    }
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CoinPairAlgorithm));
    return new (memory) CoinPairAlgorithm(info, body0, body1, hullPairs);
}

void CoinPairAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& func) {
    dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                           &func);
}

CoinPairAlgorithm::CoinPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                     const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1,
                                     btCollisionAlgorithmCreateFunc* hulls)
    : btActivatingCollisionAlgorithm(info, body0, body1), hulls_(hulls) {
    manifold_ =
        m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

CoinPairAlgorithm::~CoinPairAlgorithm() {
    if (hull_ != nullptr) {
        hull_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(hull_);
    }
    m_dispatcher->releaseManifold(manifold_);
}

void CoinPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo& info, btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    const auto& a = *static_cast<const CoinShape*>(body0->getCollisionShape());
    const auto& b = *static_cast<const CoinShape*>(body1->getCollisionShape());
    const btTransform& ta = body0->getWorldTransform();
    const btTransform& tb = body1->getWorldTransform();
    const btScalar threshold =
        manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    const btScalar reach = a.Reach() + b.Reach() + threshold;
    if ((ta.getOrigin() - tb.getOrigin()).length2() <= reach * reach &&
        !MeetParallel(a, ta, b, tb, threshold, *result)) {
        if (hull_ == nullptr) {
            btCollisionAlgorithmConstructionInfo shared(m_dispatcher, 0);
            shared.m_manifold = manifold_;
            hull_ = hulls_->CreateCollisionAlgorithm(shared, body0, body1);
        }
        hull_->processCollision(body0, body1, info, result);
    }
    // Points the coins have moved away from, or slid off, leave the manifold.
    result->refreshContactPoints();
}

bool CoinPairAlgorithm::MeetParallel(const CoinShape& a, const btTransform& ta, const CoinShape& b,
                                     const btTransform& tb, btScalar threshold,
                                     btManifoldResult& result) const {
    const btMatrix3x3& ba = ta.getBasis();
    const btMatrix3x3& bb = tb.getBasis();
    const btVector3 n = bb.getColumn(1);
    const btVector3 axisA = ba.getColumn(1);
    if (std::abs(axisA.dot(n)) < kParallel) {
        return false;
    }
    const btScalar margins = a.getMargin() + b.getMargin();
    const btVector3 d = ta.getOrigin() - tb.getOrigin();
    const btScalar along = d.dot(n);
    const btVector3 lateral = d - n * along;
    const btScalar up = Sign(along);

    // Separation along B's axis, A's extent taken with its tilt.
    const btScalar axial = std::abs(along) - b.HalfHeight() - Support(a, ba, n);

    // Separation along each rim side of either coin (in-plane directions, made exactly
    // perpendicular to n so that B's extent along them is its rim alone). Any axis gives a
    // bound; the largest is the way apart, or the shortest way out of an overlap.
    btScalar side = -BT_LARGE_FLOAT;
    btVector3 sideNormal(0, 0, 0);
    auto tryAxis = [&](btVector3 u) {
        u -= n * u.dot(n);
        const btScalar len2 = u.length2();
        if (len2 < SIMD_EPSILON) {
            return;
        }
        u /= std::sqrt(len2);
        const btScalar offset = lateral.dot(u);
        const btScalar s = std::abs(offset) - Support(a, ba, u) - Support(b, bb, u);
        if (s > side) {
            side = s;
            sideNormal = u * Sign(offset);
        }
    };
    // The line between the centres too: where two rim points meet, no side is the way apart.
    tryAxis(lateral);
    for (int k = 0; k < a.Sides(); ++k) {
        tryAxis(ba.getColumn(0) * a.SideX(k) + ba.getColumn(2) * a.SideZ(k));
    }
    for (int k = 0; k < b.Sides(); ++k) {
        tryAxis(bb.getColumn(0) * b.SideX(k) + bb.getColumn(2) * b.SideZ(k));
    }

    if (axial > 0 && side > 0) {
        // Apart both ways: the rounded rims' corners are nearest.
        const btScalar distance = std::sqrt(axial * axial + side * side) - margins;
        if (distance > threshold) {
            return true;
        }
        const btVector3 normal = (n * (up * axial) + sideNormal * side).normalized();
        const btVector3 corner = tb.getOrigin() + sideNormal * Support(b, bb, sideNormal) +
                                 n * (up * b.HalfHeight()) + normal * b.getMargin();
        result.addContactPoint(normal, corner, distance);
        return true;
    }
    if (axial >= side) {
        // Face on face: points where the two faces overlap, each at its own depth so that a
        // slight tilt shows.
        if (axial - margins > threshold) {
            return true;
        }
        const btVector3 normal = n * up;
        const btVector3 faceB = tb.getOrigin() + normal * (b.HalfHeight() + b.getMargin());
        // A's face toward B, as a plane through its centre point with A's axis.
        const btVector3 axisOut = axisA * Sign(axisA.dot(normal));
        const btVector3 faceA = ta.getOrigin() - axisOut * (a.HalfHeight() + a.getMargin());
        const btScalar slope = normal.dot(axisOut);
        auto add = [&](const btVector3& inPlane) {
            const btVector3 onB = faceB + inPlane;
            const btScalar depth = (faceA - onB).dot(axisOut) / slope;
            result.addContactPoint(normal, onB, depth);
        };
        // The overlap of the two rims' inscribed circles.
        const btScalar ra = a.Apothem();
        const btScalar rb = b.Apothem();
        const btScalar dl = lateral.length();
        if (dl + std::min(ra, rb) <= std::max(ra, rb) + SIMD_EPSILON) {
            const bool aSmaller = ra < rb;
            const btVector3 centre = aSmaller ? lateral : btVector3(0, 0, 0);
            const btScalar r = std::min(ra, rb);
            const btVector3 x = bb.getColumn(0);
            const btVector3 z = bb.getColumn(2);
            add(centre + x * r);
            add(centre - x * r);
            add(centre + z * r);
            add(centre - z * r);
            return true;
        }
        const btVector3 e = lateral / dl;
        if (dl >= ra + rb) {
            add(e * (rb + (dl - ra - rb) * 0.5f));
            return true;
        }
        const btVector3 f = n.cross(e);
        const btScalar tip = (dl * dl + rb * rb - ra * ra) / (2 * dl);
        const btScalar half = std::sqrt(std::max(btScalar(0), rb * rb - tip * tip));
        add(e * tip + f * half);
        add(e * tip - f * half);
        add(e * (dl - ra));
        add(e * rb);
        return true;
    }
    // Rim on rim: a band of B's rim as high as the two coins overlap along the axis.
    const btScalar depth = side - margins;
    if (depth > threshold) {
        return true;
    }
    const btScalar extentA = Support(a, ba, n);
    const btScalar low = std::max(-b.HalfHeight(), along - extentA);
    const btScalar high = std::min(b.HalfHeight(), along + extentA);
    const btVector3 across = n.cross(sideNormal);
    const btVector3 onRim = tb.getOrigin() +
                            sideNormal * (Support(b, bb, sideNormal) + b.getMargin()) +
                            across * (lateral.dot(across) * 0.5f);
    result.addContactPoint(sideNormal, onRim + n * low, depth);
    result.addContactPoint(sideNormal, onRim + n * high, depth);
    return true;
}

btScalar CoinPairAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                  const btDispatcherInfo&, btManifoldResult*) {
    // Fast coins are swept by the world's own continuous tests, not by pair algorithms.
    return 1;
}

void CoinPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    manifolds.push_back(manifold_);
}

}  // namespace engine::detail
