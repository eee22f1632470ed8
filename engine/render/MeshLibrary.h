#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/MeshId.h"

namespace engine {

// Every mesh the renderer can draw, by id and by name. The built-in meshes
// ("coin", "chip", "box", "plate", "sphere", "cylinder", "quad", "bomb",
// "hammer") are made on first use. Meshes are never removed. Main thread only.
//
// A mesh may carry a shadow proxy: a closed, low-detail solid wound outwards
// that covers it, drawn in its place into the shadow map. The shadow pass
// keeps only the proxy's faces turned away from the light, so a proxy a
// little larger than its mesh never shades the mesh itself.
//
// A mesh may also carry simpler levels of detail, drawn in its place while
// it covers few pixels on screen.
class MeshLibrary {
public:
    static MeshLibrary& Main();

    MeshLibrary();

    // Adds a mesh under `name` (an existing name is replaced with a new id),
    // with an optional shadow proxy (empty: the mesh casts its own shadow).
    // Fails with an invalid id for a mesh with no triangles or bad indices; a
    // proxy with bad indices is dropped with a warning.
    MeshId Add(std::string name, MeshData mesh, MeshData shadowProxy = {});
    // The mesh named so, or an invalid id.
    MeshId Find(std::string_view name) const;
    // Precondition: a valid id issued by this library; otherwise null.
    const MeshData* Get(MeshId id) const;
    const std::string& NameOf(MeshId id) const;
    // The mesh the shadow pass draws for `id`: its proxy, or `id` itself
    // when it has none (and an invalid id for an unknown one).
    MeshId ShadowProxy(MeshId id) const;
    // True when `id` is some mesh's shadow proxy.
    bool IsShadowProxy(MeshId id) const;

    // Adds `mesh` as a level of detail of `id`, drawn while `id`'s bounding
    // radius covers at most `maxPixels` on screen; it shares `id`'s shadow
    // proxy. Fails with an invalid id for an unknown `id`, a mesh that is
    // not valid or a bad pixel size.
    MeshId AddLod(MeshId id, MeshData mesh, float maxPixels);
    // What to draw for `id` when its bounding radius covers `pixels` on
    // screen: the coarsest level that still suits, else `id` itself.
    MeshId LodFor(MeshId id, float pixels) const;
    // The largest distance of a vertex from the mesh's origin; 0 for an
    // unknown id.
    float Radius(MeshId id) const;
    size_t Count() const { return meshes_.size(); }

    // Built-ins.
    MeshId Coin() const { return coin_; }
    MeshId Chip() const { return chip_; }
    MeshId Box() const { return box_; }
    MeshId Plate() const { return plate_; }
    MeshId Sphere() const { return sphere_; }
    MeshId Cylinder() const { return cylinder_; }
    MeshId Quad() const { return quad_; }
    MeshId Bomb() const { return bomb_; }
    MeshId Hammer() const { return hammer_; }

private:
    struct Lod {
        MeshId mesh;
        float maxPixels;
    };
    struct Entry {
        std::string name;
        MeshData data;
        MeshId shadow;
        bool isProxy = false;
        float radius = 0.f;
        // Coarsest first.
        std::vector<Lod> lods;
    };
    MeshId Store(std::string name, MeshData mesh, bool isProxy);
    std::vector<Entry> meshes_;
    std::unordered_map<std::string, MeshId> byName_;
    MeshId coin_, chip_, box_, plate_, sphere_, cylinder_, quad_, bomb_, hammer_;
};

}  // namespace engine
