/*
 * Builds and checks indexed triangle lists. Vertices are added first and the indices they return
 * are then passed to the triangle calls, which do not check them; Valid() does that afterwards for
 * the whole mesh.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <limits>

#include <glm/common.hpp>

namespace engine {

uint32_t MeshData::AddVertex(const glm::vec3& p, const glm::vec3& n, glm::vec2 uv, MeshPart part) {
    vertices.push_back({p, n, uv, static_cast<float>(part)});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void MeshData::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// `other` must be a different mesh, as its vectors are walked while this one's grow. The base is
// taken before any vertex is added: with 4 vertices present, index 2 becomes 6.
void MeshData::Append(const MeshData& other, const glm::vec3& offset) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (MeshVertex v : other.vertices) {
        v.position += offset;
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

glm::vec3 MeshData::BoundsMin() const {
    if (vertices.empty())
        return glm::vec3(0.f);
    glm::vec3 lo(std::numeric_limits<float>::max());
    for (const MeshVertex& v : vertices)
        lo = glm::min(lo, v.position);
    return lo;
}

glm::vec3 MeshData::BoundsMax() const {
    if (vertices.empty())
        return glm::vec3(0.f);
    // lowest() is the most negative float; min() would be a tiny positive one and give a wrong
    // result for wholly negative coordinates.
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const MeshVertex& v : vertices)
        hi = glm::max(hi, v.position);
    return hi;
}

// An empty mesh counts as valid.
bool MeshData::Valid() const {
    if (indices.size() % 3 != 0)
        return false;
    return std::all_of(indices.begin(), indices.end(),
                       [&](uint32_t i) { return i < vertices.size(); });
}

}  // namespace engine
