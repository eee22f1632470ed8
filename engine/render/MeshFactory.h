#pragma once

#include <glm/vec3.hpp>

#include "engine/render/MeshData.h"

namespace engine {

// Meshes made by code. Round solids stand on the y axis, centred on the
// origin; faces that carry an icon are MeshPart::Face with uv over the face.
// Sizes are clamped to small positive values; segment counts to 6..256.
class MeshFactory {
public:
    // A minted coin: a rim band with bevelled edges, a raised lip round each
    // face and a recessed face for the stamped mark. Without `lip` the face
    // rises to the bevel in one slope (a quarter fewer triangles), for coins
    // drawn a few pixels wide.
    static MeshData Coin(float radius, float thickness, int segments = 28, bool lip = true);
    // A casino chip: like a coin, the rim band split into `stripes` stripes
    // (even only when `segments` is a multiple of 2 * stripes).
    static MeshData Chip(float radius, float thickness, int stripes = 6, int segments = 36,
                         bool lip = true);
    // Axis-aligned box of `size`; with `frontFace` its +z face is a Face
    // (an icon plate), otherwise all Body.
    static MeshData Box(const glm::vec3& size = glm::vec3(1.f), bool frontFace = false);
    // A box whose edges and corners are rounded by `radius` (clamped to half
    // the shortest side); the +y face is a Face.
    static MeshData RoundedBox(const glm::vec3& size, float radius, int cornerSegments = 4);
    static MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Side is Body, caps are Face.
    static MeshData Cylinder(float radius = 0.5f, float height = 1.f, int segments = 24);
    // A quad in the xy plane facing +z, all Face.
    static MeshData Quad(float width = 1.f, float height = 1.f);
    // A round bomb (Body) with a metal collar (Rim) and a fuse (Stripe).
    static MeshData Bomb(float radius);
    // A mallet: head along x (Body) on a handle down y (Rim) with a grip (Stripe).
    static MeshData Hammer(float length);

    // A closed `sides`-sided prism on the y axis from y0 to y1 whose flat
    // sides touch the circle of `radius`, so it covers a round solid of that
    // radius. Corners share vertices: meant for the shadow pass, which reads
    // positions only. Sides are clamped to 3..256; y0 and y1 are swapped when
    // out of order.
    static MeshData Prism(float radius, float y0, float y1, int sides = 16);

    // Re-winds every triangle so that its face normal agrees with the sum of
    // its vertex normals.
    static void OrientByNormals(MeshData& mesh);
};

}  // namespace engine
