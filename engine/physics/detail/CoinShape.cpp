#include "engine/physics/detail/CoinShape.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Marks a CoinShape in btCollisionShape's user index ("COIN").
constexpr int kCoinMark = 0x434f494e;

}  // namespace

CoinShape::CoinShape(btScalar inner, btScalar halfHeight, btScalar margin, int sides)
    : inner_(inner),
      halfHeight_(halfHeight),
      apothem_(inner * std::cos(SIMD_PI / static_cast<btScalar>(sides))),
      reach_(std::sqrt(inner * inner + halfHeight * halfHeight) + margin) {
    for (int k = 0; k < sides; ++k) {
        const btScalar a = 2.0f * SIMD_PI * static_cast<btScalar>(k) / static_cast<btScalar>(sides);
        const btScalar side = a + SIMD_PI / static_cast<btScalar>(sides);
        cos_.push_back(std::cos(a));
        sin_.push_back(std::sin(a));
        sideCos_.push_back(std::cos(side));
        sideSin_.push_back(std::sin(side));
        addPoint(btVector3(inner * cos_.back(), halfHeight, inner * sin_.back()), false);
        addPoint(btVector3(inner * cos_.back(), -halfHeight, inner * sin_.back()), false);
    }
    setMargin(margin);
    recalcLocalAabb();
    setUserIndex(kCoinMark);
}

bool CoinShape::Is(const btCollisionShape* shape) {
    return shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE &&
           shape->getUserIndex() == kCoinMark;
}

btScalar CoinShape::RimSupport(btScalar alongX, btScalar alongZ) const {
    btScalar best = -BT_LARGE_FLOAT;
    for (std::size_t k = 0; k < cos_.size(); ++k) {
        best = std::max(best, alongX * cos_[k] + alongZ * sin_[k]);
    }
    return inner_ * best;
}

}  // namespace engine::detail
