#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btConvexPenetrationDepthSolver;
class btPersistentManifold;

namespace engine::detail {

class CoinShape;

// The contact of two CoinShapes. Coins whose axes are parallel within a couple of degrees
// (a coin lying on another, two coins side by side on the tray: most pairs in a pile) meet as
// two prisms by separating axes (the axis, and the rim sides of both), which gives the hull's
// normal and depth without its support-point loop and GJK, and a whole manifold at once: up to
// four points where faces meet, two where rims do. Pairs too far apart for their spheres to
// touch cost a distance. Any other pair (a tilted coin on its rim against another) is met as
// the hulls they are, by Bullet's convex algorithm on the same manifold.
class CoinPairAlgorithm : public btActivatingCollisionAlgorithm {
public:
    // Creates the coin algorithm for two coins and the hull algorithm it replaces otherwise.
    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        // hulls: the configuration's create function for two convex hulls, kept for every
        // other pair; it must be Bullet's convex-convex one (its solver is reused).
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* hulls);
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override;

        btCollisionAlgorithmCreateFunc* hullPairs;
    };

    // Registers `func` for convex-hull pairs on the dispatcher; func must outlive it.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& func);

    CoinPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      btCollisionAlgorithmCreateFunc* hulls);
    ~CoinPairAlgorithm() override;
    CoinPairAlgorithm(const CoinPairAlgorithm&) = delete;
    CoinPairAlgorithm& operator=(const CoinPairAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    // Two coins whose axes are parallel; false when they are too tilted for it.
    bool MeetParallel(const CoinShape& a, const btTransform& ta, const CoinShape& b,
                      const btTransform& tb, btScalar threshold, btManifoldResult& result) const;

    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithm* hull_ = nullptr;  // made the first time a pair needs it
    btCollisionAlgorithmCreateFunc* hulls_;
};

}  // namespace engine::detail
