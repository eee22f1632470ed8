/*
 * Collects a frame's meshes and orders them into runs that can each be drawn with one call. Add
 * packs the instance data into added_ and queues a small Pending record pointing at it; Build
 * sorts only those records, then copies the data out in draw order. A frame therefore goes Clear,
 * Add, Build, and only then are the batches read.
 */
#include "engine/render/InstanceBatcher.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/MeshLibrary.h"

#include "engine/render/Renderable.h"

namespace engine {

void InstanceBatcher::Clear() {
    added_.clear();
    pending_.clear();
    instances_.clear();
    batches_.clear();
}

InstanceData InstanceBatcher::Pack(const glm::mat4& model, const RenderMaterial& m) {
    InstanceData d;
    d.model = model;
    d.base = m.baseColor;
    d.rim = m.rimColor;
    d.face = m.faceColor;
    d.stripe = m.stripeColor;
    d.params = {m.emissive, m.metallic, m.roughness, static_cast<float>(m.iconLayer)};
    return d;
}

void InstanceBatcher::Add(MeshId mesh, const glm::mat4& model, const RenderMaterial& material,
                          bool castsShadow) {
    if (!mesh.valid())
        return;
    pending_.push_back({mesh, castsShadow, static_cast<uint32_t>(added_.size()), 0.f});
    added_.push_back(Pack(model, material));
}

// The hook runs before the matrix and material are read, so its changes show in the same frame.
// The copy holds raw pointers, so a hook must not destroy a Renderable still to be visited.
void InstanceBatcher::AddActiveRenderables() {
    // A refresh hook may enable or disable others: walk a copy.
    const std::vector<Renderable*> active = Renderable::Active();
    for (Renderable* r : active) {
        if (r->refresh)
            r->refresh(*r);
        Add(r->mesh, r->ModelMatrix(), r->material, r->castsShadow);
    }
}

void InstanceBatcher::Build(const BatchView& view) {
    const MeshLibrary& library = MeshLibrary::Main();
    for (Pending& p : pending_) {
        const glm::mat4& model = added_[p.index].model;
        const glm::vec3 d = glm::vec3(model[3]) - view.eye;
        // Set before the level of detail is considered, since the sort needs it either way.
        p.distance2 = glm::dot(d, d);
        if (view.pixelsPerUnit <= 0.f)
            continue;
        // The longest axis scale keeps the radius large enough under uneven scaling. With radius
        // 1, 800 pixels per unit and distance 10, LodFor receives 80.
        const float scale =
            std::sqrt(std::max({glm::dot(model[0], model[0]), glm::dot(model[1], model[1]),
                                glm::dot(model[2], model[2])}));
        const float radius = library.Radius(p.mesh) * scale;
        const float distance = std::sqrt(p.distance2);
        // Close enough to reach the eye: always the full mesh.
        if (distance > radius)
            p.mesh = library.LodFor(p.mesh, radius * view.pixelsPerUnit / distance);
    }
    // Sorting follows the choice of level because that replaces p.mesh, the first sort key. Shadow
    // casters come first within a mesh, and ties keep the order they were added in.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.castsShadow != b.castsShadow)
            return a.castsShadow > b.castsShadow;
        return a.distance2 < b.distance2;
    });
    instances_.clear();
    batches_.clear();
    instances_.reserve(pending_.size());
    for (const Pending& p : pending_) {
        InstanceBatch* last = batches_.empty() ? nullptr : &batches_.back();
        // 2500 equal instances become batches of 1024, 1024 and 452, starting at 0, 1024 and 2048.
        if (!last || last->mesh != p.mesh || last->castsShadow != p.castsShadow ||
            last->count >= kMaxInstances) {
            batches_.push_back(
                {p.mesh, static_cast<uint32_t>(instances_.size()), 0, p.castsShadow});
            last = &batches_.back();
        }
        instances_.push_back(added_[p.index]);
        ++last->count;
    }
}

size_t InstanceBatcher::ShadowBatchCount() const {
    return static_cast<size_t>(std::count_if(batches_.begin(), batches_.end(),
                                             [](const InstanceBatch& b) { return b.castsShadow; }));
}

}  // namespace engine
