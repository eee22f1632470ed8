/*
 * Keeps meshes in a growing vector, where an id is the entry's position plus one, with a name map
 * beside it. Add and AddLod check their input and pass it to Store, the one place that appends;
 * they then link the new entry to its shadow proxy or to the mesh it simplifies. LodFor,
 * ShadowProxy and Get turn an id into what to draw at a pixel size, what to draw into the shadow
 * map, and the data itself.
 */
#include "engine/render/MeshLibrary.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"

namespace engine {

// Allocated once and never deleted, so the library outlives static destructors that may still use
// it.
MeshLibrary& MeshLibrary::Main() {
    static MeshLibrary* library = new MeshLibrary();
    return *library;
}

namespace {

// Bounding radii on screen, in pixels, below which a coin takes its
// simpler levels of detail.
constexpr float kNearLodPixels = 44.f;
constexpr float kFarLodPixels = 24.f;

}  // namespace

MeshLibrary::MeshLibrary() {
    // Plain coins: 0.88 wide, 0.16 thick, as the board's pieces are. Smaller
    // on screen they take fewer segments, keeping their outline within about
    // half a pixel of the circle, and lose the lip's step when a few pixels
    // wide. Their shadows come from a 16-sided prism.
    const MeshData disc = MeshFactory::Prism(0.44f, -0.08f, 0.08f);
    // At a radius of 44 pixels a 20-sided outline strays from the circle by 44 * (1 - cos 9°),
    // about 0.54 pixels; at 24 pixels 16 sides give about 0.46.
    coin_ = Add("coin", MeshFactory::Coin(0.44f, 0.16f, 28), disc);
    AddLod(coin_, MeshFactory::Coin(0.44f, 0.16f, 20), kNearLodPixels);
    AddLod(coin_, MeshFactory::Coin(0.44f, 0.16f, 16, false), kFarLodPixels);
    // Chips keep their six stripes: segments stay a multiple of twelve.
    chip_ = Add("chip", MeshFactory::Chip(0.44f, 0.16f, 6, 36), disc);
    AddLod(chip_, MeshFactory::Chip(0.44f, 0.16f, 6, 24), kNearLodPixels);
    AddLod(chip_, MeshFactory::Chip(0.44f, 0.16f, 6, 24, false), kFarLodPixels);
    box_ = Add("box", MeshFactory::Box());
    plate_ = Add("plate", MeshFactory::Box(glm::vec3(1.f), true));
    sphere_ = Add("sphere", MeshFactory::Sphere());
    cylinder_ = Add("cylinder", MeshFactory::Cylinder());
    quad_ = Add("quad", MeshFactory::Quad());
    bomb_ = Add("bomb", MeshFactory::Bomb(0.35f));
    hammer_ = Add("hammer", MeshFactory::Hammer(1.f));
}

MeshId MeshLibrary::Add(std::string name, MeshData mesh, MeshData shadowProxy) {
    if (mesh.indices.empty() || !mesh.Valid()) {
        Log::Warning("mesh '" + name + "' has no valid triangles; not added");
        return {};
    }
    const MeshId id = Store(name, std::move(mesh), false);
    // The right side of an assignment runs first, so Store has finished growing the vector when
    // the mesh's entry is indexed to take the proxy's id.
    if (!shadowProxy.indices.empty() || !shadowProxy.vertices.empty()) {
        if (shadowProxy.indices.empty() || !shadowProxy.Valid())
            Log::Warning("shadow proxy of mesh '" + name + "' is not valid; dropped");
        else
            meshes_[id.value - 1].shadow = Store(name + "#shadow", std::move(shadowProxy), true);
    }
    byName_[std::move(name)] = id;
    return id;
}

// The id is the size after the append, so the first mesh gets 1 and lies at index 0. Nothing is
// put in byName_ here, so storing a proxy or a level does not make it findable.
MeshId MeshLibrary::Store(std::string name, MeshData mesh, bool isProxy) {
    float radius = 0.f;
    for (const MeshVertex& v : mesh.vertices)
        radius = std::max(radius, glm::length(v.position));
    meshes_.push_back({std::move(name), std::move(mesh), MeshId{}, isProxy, radius, {}});
    const MeshId id{static_cast<uint32_t>(meshes_.size())};
    meshes_.back().shadow = id;
    return id;
}

MeshId MeshLibrary::AddLod(MeshId id, MeshData mesh, float maxPixels) {
    if (!id.valid() || id.value > meshes_.size())
        return {};
    const std::string name = meshes_[id.value - 1].name;
    // Written as a negation so that NaN is refused too.
    if (!(maxPixels > 0.f) || mesh.indices.empty() || !mesh.Valid()) {
        Log::Warning("level of detail of mesh '" + name + "' is not valid; not added");
        return {};
    }
    const MeshId lod =
        Store(name + "#" + std::to_string(static_cast<int>(maxPixels)), std::move(mesh), false);
    // Taken after Store, whose append may move the entries and leave an earlier reference
    // dangling.
    Entry& base = meshes_[id.value - 1];
    meshes_[lod.value - 1].shadow = base.shadow;
    base.lods.push_back({lod, maxPixels});
    // Ascending limits let LodFor stop at its first match: for the coin, 20 pixels gives the 24
    // level, 30 the 44 level and 50 the coin itself.
    std::sort(base.lods.begin(), base.lods.end(),
              [](const Lod& a, const Lod& b) { return a.maxPixels < b.maxPixels; });
    return lod;
}

MeshId MeshLibrary::LodFor(MeshId id, float pixels) const {
    if (!id.valid() || id.value > meshes_.size())
        return id;
    for (const Lod& lod : meshes_[id.value - 1].lods)
        if (pixels <= lod.maxPixels)
            return lod.mesh;
    return id;
}

float MeshLibrary::Radius(MeshId id) const {
    if (!id.valid() || id.value > meshes_.size())
        return 0.f;
    return meshes_[id.value - 1].radius;
}

MeshId MeshLibrary::ShadowProxy(MeshId id) const {
    if (!id.valid() || id.value > meshes_.size())
        return {};
    return meshes_[id.value - 1].shadow;
}

bool MeshLibrary::IsShadowProxy(MeshId id) const {
    return id.valid() && id.value <= meshes_.size() && meshes_[id.value - 1].isProxy;
}

MeshId MeshLibrary::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? MeshId{} : it->second;
}

// Points into the vector: a later Add or AddLod may reallocate it and leave the pointer dangling.
const MeshData* MeshLibrary::Get(MeshId id) const {
    if (!id.valid() || id.value > meshes_.size())
        return nullptr;
    return &meshes_[id.value - 1].data;
}

const std::string& MeshLibrary::NameOf(MeshId id) const {
    static const std::string none;
    if (!id.valid() || id.value > meshes_.size())
        return none;
    return meshes_[id.value - 1].name;
}

}  // namespace engine
