#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The shape of a collider, in the object's local frame (before its scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Cylinder, Coin, Hull, Mesh, Compound };
    struct Part {
        Kind kind = Kind::Box;
        glm::vec3 size{
            1.f};  // Box: full extents; Sphere: x = radius; Cylinder/Coin: x = radius, y = height
        glm::vec3 center{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };

    Kind kind = Kind::Box;
    glm::vec3 size{1.f};
    glm::vec3 center{0.f};
    std::vector<glm::vec3> points;  // Hull and Mesh vertices
    std::vector<unsigned> indices;  // Mesh triangles
    std::vector<Part> parts;        // Compound children (Box, Sphere, Cylinder, Coin)

    static ColliderShape Box(glm::vec3 fullSize, glm::vec3 center = glm::vec3(0.f)) {
        ColliderShape s;
        s.kind = Kind::Box;
        s.size = fullSize;
        s.center = center;
        return s;
    }
    static ColliderShape Sphere(float radius) {
        ColliderShape s;
        s.kind = Kind::Sphere;
        s.size = glm::vec3(radius);
        return s;
    }
    // Upright along y.
    static ColliderShape Cylinder(float radius, float height) {
        ColliderShape s;
        s.kind = Kind::Cylinder;
        s.size = glm::vec3(radius, height, radius);
        return s;
    }
    // A flat many-sided hull lying in the xz plane: stacks better than a cylinder.
    static ColliderShape Coin(float radius, float thickness) {
        ColliderShape s;
        s.kind = Kind::Coin;
        s.size = glm::vec3(radius, thickness, radius);
        return s;
    }
    static ColliderShape Compound(std::vector<Part> parts) {
        ColliderShape s;
        s.kind = Kind::Compound;
        s.parts = std::move(parts);
        return s;
    }
};

}  // namespace engine
