#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/CoinShape.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using namespace physics_impl;

const ShapeRecipe* PhysicsWorld::Impl::Recipe(ShapeId id) const {
    if (id.value == 0 || id.value > recipes.size()) {
        return nullptr;
    }
    return &recipes[id.value - 1];
}

ShapeId PhysicsWorld::Impl::AddRecipe(ShapeRecipe recipe) {
    recipes.push_back(std::move(recipe));
    return ShapeId{static_cast<std::uint32_t>(recipes.size())};
}

btCollisionShape* PhysicsWorld::Impl::Own(btCollisionShape* shape) {
    ownedShapes.emplace_back(shape);
    return shape;
}

// The Bullet shape of a recipe at a scale, built once and shared by every body using it.
btCollisionShape* PhysicsWorld::Impl::ShapeFor(ShapeId id, float scale) {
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
            const float margin = std::min(kCoinMargin, thick * 0.25f);
            const float inner = rad - margin;
            const float halfY = thick * 0.5f - margin;
            if (settings.coinCollision == CoinCollision::Cylinder) {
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
                compound->addChildShape(local, ShapeFor(c.shape, scale));
            }
            shape = compound;
            break;
        }
        case ShapeKind::Mesh:
            if (scale == 1.0f) {
                shape = r.meshShape;
            } else {
                shape = Own(
                    new btScaledBvhTriangleMeshShape(r.meshShape, btVector3(scale, scale, scale)));
            }
            break;
    }
    shapeCache.emplace(key, shape);
    return shape;
}

btVector3 PhysicsWorld::Impl::InertiaFor(const Slot& s, btCollisionShape* shape) const {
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
        const float d = glm::length(glm::cross(p1 - p0, p - p0));
        if (d > best) {
            best = d;
            p2 = p;
        }
    }
    const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    float volume = 0;
    for (const glm::vec3& p : points) {
        volume = std::max(volume, std::abs(glm::dot(n, p - p0)));
    }
    const float scale = glm::length(p1 - p0);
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
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    r.meshArray->addIndexedMesh(mesh, PHY_INTEGER);
    auto* shape = new btBvhTriangleMeshShape(r.meshArray.get(), true);
    impl_->Own(shape);
    r.meshShape = shape;
    return impl_->AddRecipe(std::move(r));
}

glm::vec3 PhysicsWorld::CoinInertia(float mass, float radius, float thickness) {
    const float axial = 0.5f * mass * radius * radius;
    const float across = mass * (3.0f * radius * radius + thickness * thickness) / 12.0f;
    return glm::vec3(across, axial, across);
}

}  // namespace engine
