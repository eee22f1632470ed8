#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/MeshId.h"
#include "engine/render/RenderMaterial.h"

namespace engine {

class Renderable;

// One drawn copy of a mesh, as the instanced shaders read it.
struct InstanceData {
    glm::mat4 model{1.f};
    glm::vec4 base{1.f};
    glm::vec4 rim{1.f};
    glm::vec4 face{1.f};
    glm::vec4 stripe{1.f};
    // emissive, metallic, roughness, icon layer (-1 none)
    glm::vec4 params{0.f, 0.f, 0.5f, -1.f};
};

// A run of instances of one mesh drawn by one instanced draw call.
struct InstanceBatch {
    MeshId mesh;
    uint32_t first = 0;
    uint32_t count = 0;
    bool castsShadow = true;
};

// Where a frame is seen from. Instances are ordered nearest `eye` first;
// with `pixelsPerUnit` (screen pixels one unit covers at distance one) above
// zero each takes the MeshLibrary's level of detail for its size on screen.
struct BatchView {
    glm::vec3 eye{0.f};
    float pixelsPerUnit = 0.f;
};

// Sorts the frame's drawn meshes into instanced batches: one per mesh (or
// level of detail) and shadow flag, split when a batch would exceed
// kMaxInstances. Within a batch instances run nearest the eye first, so the
// depth test rejects what they hide before it is shaded.
class InstanceBatcher {
public:
    static constexpr uint32_t kMaxInstances = 1024;

    void Clear();
    void Add(MeshId mesh, const glm::mat4& model, const RenderMaterial& material, bool castsShadow);
    // Adds every active Renderable (running its refresh hook first).
    void AddActiveRenderables();
    // Groups what was added; instances() is then ordered batch by batch.
    void Build(const BatchView& view = {});

    const std::vector<InstanceData>& instances() const { return instances_; }
    const std::vector<InstanceBatch>& batches() const { return batches_; }
    size_t ShadowBatchCount() const;

    static InstanceData Pack(const glm::mat4& model, const RenderMaterial& material);

private:
    struct Pending {
        MeshId mesh;
        bool castsShadow;
        uint32_t index;
        float distance2;
    };
    std::vector<InstanceData> added_;
    std::vector<Pending> pending_;
    std::vector<InstanceData> instances_;
    std::vector<InstanceBatch> batches_;
};

}  // namespace engine
