/*
 * Builds solids from a few shared pieces: revolved profiles, discs, flat box faces and grids bent
 * onto a surface. Sizes and counts are first forced into usable ranges, then the pieces add
 * vertices with outward normals and triangles in whichever winding is handy. OrientByNormals then
 * settles the winding, so it has to run after the last piece is added. Prism is the exception: it
 * winds its triangles correctly itself, because its normals cannot guide that pass.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// NaN, infinity, zero, negative and tiny values up to 1e-4 all give the fallback, so later
// divisions and normals have a real size to work with.
float Positive(float v, float fallback) {
    return std::isfinite(v) && v > 1e-4f ? v : fallback;
}

int Segments(int n) {
    return std::clamp(n, 6, 256);
}

// One straight piece of a profile revolved round the y axis: from (r0, y0)
// to (r1, y1), with normals given in the (radial, y) plane.
struct ProfileSegment {
    float r0, y0, r1, y1;
    glm::vec2 n0, n1;
    MeshPart part;
};

glm::vec3 Radial(float angle) {
    return {std::cos(angle), 0.f, std::sin(angle)};
}

// Sweeps the piece round the axis as a band of quads. The winding depends on which way the profile
// runs, so callers must orient the mesh afterwards. Stripes apply only to a Rim piece; with
// another part the count is ignored.
void Revolve(MeshData& m, const ProfileSegment& s, int segments, int stripes = 0) {
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    const bool striped = stripes > 0 && s.part == MeshPart::Rim;
    auto vertex = [&](int i, float r, float y, glm::vec2 n, MeshPart part) {
        const glm::vec3 d = Radial(step * static_cast<float>(i));
        const glm::vec3 normal = glm::normalize(d * n.x + glm::vec3(0.f, n.y, 0.f));
        return m.AddVertex(d * r + glm::vec3(0.f, y, 0.f), normal, glm::vec2(0.f), part);
    };
    if (!striped) {
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        // One column more than there are segments: the last repeats the first position, so the
        // closing quad needs no wrapped index. Each column adds two vertices, hence the 2 * i
        // below.
        for (int i = 0; i <= segments; ++i) {
            vertex(i, s.r0, s.y0, s.n0, s.part);
            vertex(i, s.r1, s.y1, s.n1, s.part);
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + 2 * i;
            m.AddQuad(a, a + 1, a + 3, a + 2);
        }
        return;
    }
    // Stripes need their own vertices so that colours do not blend.
    const int perStripe = std::max(1, segments / (2 * stripes));
    // With 36 segments and 6 stripes, perStripe is 3: segments 0 to 2 are Rim, 3 to 5 Stripe, and
    // so on for 12 bands. If there are too few segments, each band is one segment wide and fewer
    // stripes appear.
    for (int i = 0; i < segments; ++i) {
        const MeshPart part = (i / perStripe) % 2 ? MeshPart::Stripe : MeshPart::Rim;
        const uint32_t a = vertex(i, s.r0, s.y0, s.n0, part);
        const uint32_t b = vertex(i, s.r1, s.y1, s.n1, part);
        const uint32_t c = vertex(i + 1, s.r1, s.y1, s.n1, part);
        const uint32_t d = vertex(i + 1, s.r0, s.y0, s.n0, part);
        m.AddQuad(a, b, c, d);
    }
}

// A flat disc of radius r at height y facing up (or down), uv over the disc.
// A flat disc of radius r at height y facing up (or down), uv over the disc.
void Disc(MeshData& m, float r, float y, bool up, int segments, MeshPart part) {
    const glm::vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    const uint32_t centre = m.AddVertex({0.f, y, 0.f}, n, {0.5f, 0.5f}, part);
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const glm::vec3 d = Radial(step * static_cast<float>(i));
        // Seen from above and the front (+z) in the scene's left-handed
        // frame, screen right is -x and the icon's top points to -z; the
        // underside reads the right way round when turned over x.
        const glm::vec2 uv(up ? 0.5f - 0.5f * d.x : 0.5f + 0.5f * d.x,
                           up ? 0.5f + 0.5f * d.z : 0.5f - 0.5f * d.z);
        m.AddVertex(d * r + glm::vec3(0.f, y, 0.f), n, uv, part);
    }
    // The fan is wound the same way for both directions, which faces down; an upward disc relies
    // on OrientByNormals to turn it over.
    for (int i = 0; i < segments; ++i)
        m.AddTriangle(centre, first + i, first + i + 1);
}

// Builds the top and bottom halves from the centre outwards (face, lip or slope, bevel), then
// joins them with one outer band. `h` is half the thickness, so the solid spans -h to h.
// Neighbouring pieces meet at equal positions but keep separate vertices, which gives the edges
// between them hard shading.
MeshData MintedDisc(float radius, float thickness, int segments, int stripes, bool lip) {
    const float r = Positive(radius, 0.5f);
    const float h = Positive(thickness, 0.1f) * 0.5f;
    // The limits keep the profile in order: the bevel takes at most 0.06 r, so its inner edge
    // stays outside the lip at 0.84 r, and less than half of h, so the outer band keeps some
    // height. For radius 0.5 and thickness 0.1, h is 0.05, the bevel 0.0225 and the recess 0.015,
    // putting the face at 0.035.
    const float bevel = std::min(h * 0.45f, r * 0.06f);
    const float lipRadius = r * 0.84f;
    const float recess = std::min(h * 0.3f, 0.02f + r * 0.01f);
    segments = Segments(segments);
    const float s2 = std::sqrt(0.5f);
    MeshData m;
    for (float side : {1.f, -1.f}) {
        const bool up = side > 0.f;
        const float faceY = side * (h - recess);
        Disc(m, lipRadius, faceY, up, segments, MeshPart::Face);
        if (lip) {
            // Inner wall of the lip, facing the centre, then its flat top.
            Revolve(
                m, {lipRadius, faceY, lipRadius, side * h, {-1.f, 0.f}, {-1.f, 0.f}, MeshPart::Rim},
                segments);
            Revolve(
                m,
                {lipRadius, side * h, r - bevel, side * h, {0.f, side}, {0.f, side}, MeshPart::Rim},
                segments);
        } else {
            // One slope from the face up to the bevel.
            const glm::vec2 n = glm::normalize(glm::vec2(-recess, side * (r - bevel - lipRadius)));
            // The normal is the slope's direction turned a quarter, so it leans towards the axis
            // and away from the coin's middle plane.
            Revolve(m, {lipRadius, faceY, r - bevel, side * h, n, n, MeshPart::Rim}, segments);
        }
        Revolve(m,
                {r - bevel,
                 side * h,
                 r,
                 side * (h - bevel),
                 {s2, side * s2},
                 {s2, side * s2},
                 MeshPart::Rim},
                segments);
    }
    // Only this band is passed the stripe count, so the bevels and lip stay plain Rim.
    Revolve(m, {r, h - bevel, r, -(h - bevel), {1.f, 0.f}, {1.f, 0.f}, MeshPart::Rim}, segments,
            stripes);
    MeshFactory::OrientByNormals(m);
    return m;
}

// `u` and `v` are half-extents, not unit vectors: the corners lie at centre ± u ± v. The quad's
// winding follows cross(u, v), which need not agree with `n`.
void AddBoxFace(MeshData& m, const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v,
                const glm::vec3& n, MeshPart part) {
    // u runs left to right and v top to bottom of the face as seen from outside.
    const uint32_t a = m.AddVertex(centre - u - v, n, {0.f, 0.f}, part);
    const uint32_t b = m.AddVertex(centre + u - v, n, {1.f, 0.f}, part);
    const uint32_t c = m.AddVertex(centre + u + v, n, {1.f, 1.f}, part);
    const uint32_t d = m.AddVertex(centre - u + v, n, {0.f, 1.f}, part);
    m.AddQuad(a, b, c, d);
}

// Caps of a Body tube become Face, while those of other parts keep the tube's part. Sizes and the
// segment count are used as given, so callers must have limited them.
void Tube(MeshData& m, float radius, float y0, float y1, int segments, MeshPart part, bool caps) {
    Revolve(m, {radius, y0, radius, y1, {1.f, 0.f}, {1.f, 0.f}, part}, segments);
    if (caps) {
        Disc(m, radius, y1, true, segments, part == MeshPart::Body ? MeshPart::Face : part);
        Disc(m, radius, y0, false, segments, part == MeshPart::Body ? MeshPart::Face : part);
    }
}

}  // namespace

// Swapping two indices reverses a triangle without touching its vertices. Triangles with no area
// give a dot product of zero and are left alone. The indices must be in range, since they are used
// unchecked.
void MeshFactory::OrientByNormals(MeshData& mesh) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.f)
            std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

MeshData MeshFactory::Coin(float radius, float thickness, int segments, bool lip) {
    return MintedDisc(radius, thickness, segments, 0, lip);
}

MeshData MeshFactory::Chip(float radius, float thickness, int stripes, int segments, bool lip) {
    // At least one stripe, because zero would select the plain band that Coin uses.
    return MintedDisc(radius, thickness, segments, std::clamp(stripes, 1, 32), lip);
}

MeshData MeshFactory::Box(const glm::vec3& size, bool frontFace) {
    const glm::vec3 h(Positive(size.x, 1.f) * 0.5f, Positive(size.y, 1.f) * 0.5f,
                      Positive(size.z, 1.f) * 0.5f);
    MeshData m;
    const glm::vec3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    // Seen from the front (+z) in the left-handed frame, screen right is -x.
    AddBoxFace(m, Z, -X, -Y, {0, 0, 1}, frontFace ? MeshPart::Face : MeshPart::Body);
    AddBoxFace(m, -Z, -X, -Y, {0, 0, -1}, MeshPart::Body);
    AddBoxFace(m, X, -Z, -Y, {1, 0, 0}, MeshPart::Body);
    AddBoxFace(m, -X, Z, -Y, {-1, 0, 0}, MeshPart::Body);
    AddBoxFace(m, Y, X, Z, {0, 1, 0}, MeshPart::Body);
    AddBoxFace(m, -Y, X, -Z, {0, -1, 0}, MeshPart::Body);
    OrientByNormals(m);
    return m;
}

// Lays a grid over each flat face, then moves every point to distance `r` from an inner box that
// is smaller by `r` on each side. Where two faces meet, both compute the same positions and
// normals, so the surface closes without sharing vertices.
MeshData MeshFactory::RoundedBox(const glm::vec3& size, float radius, int cornerSegments) {
    const glm::vec3 h(Positive(size.x, 1.f) * 0.5f, Positive(size.y, 1.f) * 0.5f,
                      Positive(size.z, 1.f) * 0.5f);
    const float r =
        std::clamp(std::isfinite(radius) ? radius : 0.f, 0.f, std::min({h.x, h.y, h.z}));
    // Without rounding one step is enough; the repeated samples then only make triangles without
    // area.
    const int seg = r > 0.f ? std::clamp(cornerSegments, 1, 16) : 1;
    const glm::vec3 inner = h - glm::vec3(r);
    // Samples along one axis of half-size `half`: the bend at each end gets
    // `seg` steps even angles apart, the flat middle none.
    auto samples = [&](float half) {
        std::vector<float> s;
        const float core = half - r;
        // Runs from -half at k = 0 to -core at k = seg; the second loop mirrors it. Four steps
        // give 10 samples, and the single gap between the two groups is the flat middle.
        for (int k = 0; k <= seg; ++k) {
            const float th = glm::half_pi<float>() * static_cast<float>(k) / seg;
            s.push_back(-core - r * std::cos(th));
        }
        for (int k = seg; k >= 0; --k) {
            const float th = glm::half_pi<float>() * static_cast<float>(k) / seg;
            s.push_back(core + r * std::cos(th));
        }
        return s;
    };
    MeshData m;
    // Each face of the box, subdivided, is pushed out onto the rounded surface.
    const glm::vec3 axes[6][3] = {
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}};
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 nrm = axes[f][0], u = axes[f][1], v = axes[f][2];
        // The absolute axis picks out one component of h: for u = (-1, 0, 0) this is h.x.
        const float hu = glm::dot(glm::abs(u), h), hv = glm::dot(glm::abs(v), h);
        const std::vector<float> su = samples(hu), sv = samples(hv);
        const MeshPart part = f == 0 ? MeshPart::Face : MeshPart::Body;
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        const int nu = static_cast<int>(su.size()), nv = static_cast<int>(sv.size());
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                const glm::vec3 flat = nrm * h + u * su[i] + v * sv[j];
                // The nearest point of the inner box. Over the flat middle it lies straight below
                // the sample, so the normal is the face's own; near an edge or corner it stays
                // fixed on that edge or corner, and the normals fan out from it.
                const glm::vec3 core = glm::clamp(flat, -inner, inner);
                const glm::vec3 d = flat - core;
                const float len = glm::length(d);
                // With r = 0 the inner box is the whole box and `d` vanishes, so dividing by its
                // length would fail.
                const glm::vec3 normal = len > 1e-6f ? d / len : nrm;
                m.AddVertex(core + normal * r, normal,
                            {0.5f + 0.5f * su[i] / hu, 0.5f + 0.5f * sv[j] / hv}, part);
            }
        }
        for (int j = 0; j + 1 < nv; ++j)
            for (int i = 0; i + 1 < nu; ++i) {
                // Rows are nu vertices long, so a + nu is the same column one row further.
                const uint32_t a = first + j * nu + i;
                m.AddQuad(a, a + 1, a + nu + 1, a + nu);
            }
    }
    OrientByNormals(m);
    return m;
}

// A grid of rings from the top pole (j = 0) to the bottom one. Each ring repeats its first vertex
// at the end so that u can reach 1 there instead of jumping back to 0.
MeshData MeshFactory::Sphere(float radius, int segments, int rings) {
    const float r = Positive(radius, 0.5f);
    segments = Segments(segments);
    rings = std::clamp(rings, 3, 128);
    MeshData m;
    for (int j = 0; j <= rings; ++j) {
        const float phi = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(rings);
        for (int i = 0; i <= segments; ++i) {
            const float th = glm::two_pi<float>() * static_cast<float>(i) / segments;
            const glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi),
                              std::sin(phi) * std::sin(th));
            m.AddVertex(n * r, n,
                        {static_cast<float>(i) / segments, static_cast<float>(j) / rings});
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = j * (segments + 1) + i;
            const uint32_t b = a + segments + 1;
            // At the poles a whole ring shares one point, so one triangle of each quad would have
            // no area and is left out. 24 segments and 16 rings give 720 triangles.
            if (j > 0)
                m.AddTriangle(a, a + 1, b);
            if (j < rings - 1)
                m.AddTriangle(a + 1, b + 1, b);
        }
    OrientByNormals(m);
    return m;
}

MeshData MeshFactory::Cylinder(float radius, float height, int segments) {
    MeshData m;
    const float h = Positive(height, 1.f) * 0.5f;
    Tube(m, Positive(radius, 0.5f), -h, h, Segments(segments), MeshPart::Body, true);
    OrientByNormals(m);
    return m;
}

MeshData MeshFactory::Quad(float width, float height) {
    MeshData m;
    // Both half-extents are negative so that the uv origin falls at the upper left as seen from
    // the front in the left-handed frame.
    const glm::vec3 u(-Positive(width, 1.f) * 0.5f, 0, 0), v(0, -Positive(height, 1.f) * 0.5f, 0);
    AddBoxFace(m, glm::vec3(0.f), u, v, {0, 0, 1}, MeshPart::Face);
    OrientByNormals(m);
    return m;
}

// The parts overlap instead of being cut to fit. At the collar's radius the sphere's surface is at
// about 0.95 r, so a collar starting at 0.82 r leaves no gap, and the fuse starts at 1.05 r,
// inside the collar's top at 1.08 r.
MeshData MeshFactory::Bomb(float radius) {
    const float r = Positive(radius, 0.35f);
    MeshData m = Sphere(r, 28, 18);
    MeshData collar;
    Tube(collar, r * 0.32f, r * 0.82f, r * 1.08f, 20, MeshPart::Rim, true);
    MeshData fuse;
    Tube(fuse, r * 0.07f, r * 1.05f, r * 1.45f, 10, MeshPart::Stripe, true);
    m.Append(collar);
    m.Append(fuse);
    OrientByNormals(m);
    return m;
}

// The origin is the centre of the head, whose underside is at -0.15 l. The handle reaches up to
// -0.12 l to sink into it, and the thicker grip encloses the handle's lower end.
MeshData MeshFactory::Hammer(float length) {
    const float l = Positive(length, 1.f);
    MeshData m = RoundedBox({l * 0.62f, l * 0.3f, l * 0.3f}, l * 0.05f, 2);
    // RoundedBox marks its +y face as Face, which would give the head's top a different colour.
    for (MeshVertex& v : m.vertices)
        v.part = static_cast<float>(MeshPart::Body);
    MeshData handle;
    Tube(handle, l * 0.055f, -l * 0.85f, -l * 0.12f, 14, MeshPart::Rim, true);
    MeshData grip;
    Tube(grip, l * 0.07f, -l * 0.95f, -l * 0.6f, 14, MeshPart::Stripe, true);
    m.Append(handle);
    m.Append(grip);
    OrientByNormals(m);
    return m;
}

// Each corner has one upper and one lower vertex, at even and odd indices, shared by the sides and
// caps. Heights that are equal or not finite fall back to -0.5 and 0.5, so the solid has volume.
MeshData MeshFactory::Prism(float radius, float y0, float y1, int sides) {
    const int n = std::clamp(sides, 3, 256);
    if (!std::isfinite(y0) || !std::isfinite(y1) || y0 == y1) {
        y0 = -0.5f;
        y1 = 0.5f;
    }
    if (y1 < y0)
        std::swap(y0, y1);
    // Corners at r / cos(pi / n) put the middle of every side on the circle.
    const float r = Positive(radius, 0.5f) / std::cos(glm::pi<float>() / static_cast<float>(n));
    // For 4 sides and radius 0.5 the corners lie at about 0.707; with 16 sides they are only about
    // 2% outside the circle.
    const float step = glm::two_pi<float>() / static_cast<float>(n);
    MeshData m;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 d = Radial(step * static_cast<float>(i));
        m.AddVertex(d * r + glm::vec3(0.f, y1, 0.f), glm::vec3(0.f, 1.f, 0.f));
        m.AddVertex(d * r + glm::vec3(0.f, y0, 0.f), glm::vec3(0.f, -1.f, 0.f));
    }
    auto top = [](int i) { return static_cast<uint32_t>(2 * i); };
    auto bottom = [](int i) { return static_cast<uint32_t>(2 * i + 1); };
    // Wound by position (cross(b - a, c - a) out of the solid): the shared
    // corner normals say nothing about the sides.
    for (int i = 0; i < n; ++i) {
        // The last side wraps to corner 0, since no corner is repeated here.
        const int j = (i + 1) % n;
        m.AddQuad(top(i), top(j), bottom(j), bottom(i));
    }
    // Each cap is a fan from corner 0 with n - 2 triangles. The two run in opposite orders, so one
    // faces up and the other down.
    for (int i = 1; i + 1 < n; ++i) {
        m.AddTriangle(top(0), top(i + 1), top(i));
        m.AddTriangle(bottom(0), bottom(i), bottom(i + 1));
    }
    return m;
}

}  // namespace engine
