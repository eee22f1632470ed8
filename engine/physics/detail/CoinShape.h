#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace engine::detail {

// A flat coin lying in its x-z plane (axis y): a prism of `sides` rim points at `inner` from
// the axis and `halfHeight` from the middle plane, rounded by the collision margin. To Bullet
// it is the convex hull of those points; CoinPairAlgorithm reads the numbers to meet two
// coins without the hull's support loop.
class CoinShape : public btConvexHullShape {
public:
    // inner > 0, halfHeight > 0, margin >= 0, sides >= 3.
    CoinShape(btScalar inner, btScalar halfHeight, btScalar margin, int sides);

    // Whether a shape is a CoinShape (a hull marked as one when it was made).
    static bool Is(const btCollisionShape* shape);

    btScalar Inner() const { return inner_; }
    btScalar HalfHeight() const { return halfHeight_; }
    int Sides() const { return static_cast<int>(cos_.size()); }
    // Distance from the axis to the middle of a rim side, before the margin.
    btScalar Apothem() const { return apothem_; }
    // Radius of the sphere around the centre that holds the coin with its margin.
    btScalar Reach() const { return reach_; }
    // How far the rim reaches along a direction given by its parts along the coin's own x and
    // z axes (not necessarily unit), before the margin.
    btScalar RimSupport(btScalar alongX, btScalar alongZ) const;
    // The outward normal of rim side k (between points k and k+1), in the coin's x-z plane:
    // its x and z parts.
    btScalar SideX(int k) const { return sideCos_[static_cast<std::size_t>(k)]; }
    btScalar SideZ(int k) const { return sideSin_[static_cast<std::size_t>(k)]; }

private:
    btScalar inner_;
    btScalar halfHeight_;
    btScalar apothem_;
    btScalar reach_;
    std::vector<btScalar> cos_;
    std::vector<btScalar> sin_;
    std::vector<btScalar> sideCos_;
    std::vector<btScalar> sideSin_;
};

}  // namespace engine::detail
