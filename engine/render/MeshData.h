#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Which material colour a vertex takes: the body, the rim band, the face
// (where the icon is printed) or a rim stripe.
enum class MeshPart : uint8_t { Body = 0, Rim = 1, Face = 2, Stripe = 3 };

struct MeshVertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    // Face vertices: where the icon is sampled (0..1, v down).
    glm::vec2 uv{0.f};
    float part = 0.f;
};

// A triangle mesh on the CPU, ready for upload. Triangles are wound so that
// cross(b - a, c - a) points out of the solid.
class MeshData {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t AddVertex(const glm::vec3& p, const glm::vec3& n, glm::vec2 uv = glm::vec2(0.f),
                       MeshPart part = MeshPart::Body);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Two triangles a-b-c, a-c-d.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // Appends another mesh, its vertices offset by `offset`.
    void Append(const MeshData& other, const glm::vec3& offset = glm::vec3(0.f));

    size_t TriangleCount() const { return indices.size() / 3; }
    glm::vec3 BoundsMin() const;
    glm::vec3 BoundsMax() const;
    // False when an index points past the vertices or the index count is not a
    // multiple of three.
    bool Valid() const;
};

}  // namespace engine
