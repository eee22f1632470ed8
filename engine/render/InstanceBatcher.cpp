#include "engine/render/InstanceBatcher.h"

#include <algorithm>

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
    pending_.push_back({mesh, castsShadow, static_cast<uint32_t>(added_.size())});
    added_.push_back(Pack(model, material));
}

void InstanceBatcher::AddActiveRenderables() {
    // A refresh hook may enable or disable others: walk a copy.
    const std::vector<Renderable*> active = Renderable::Active();
    for (Renderable* r : active) {
        if (r->refresh)
            r->refresh(*r);
        Add(r->mesh, r->ModelMatrix(), r->material, r->castsShadow);
    }
}

void InstanceBatcher::Build() {
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        return a.castsShadow > b.castsShadow;
    });
    instances_.clear();
    batches_.clear();
    instances_.reserve(pending_.size());
    for (const Pending& p : pending_) {
        InstanceBatch* last = batches_.empty() ? nullptr : &batches_.back();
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
