#pragma once

#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/MeshId.h"
#include "engine/render/RenderMaterial.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a mesh of the MeshLibrary at its object's transform. The mesh can be
// placed relative to the object (offset, rotation, scale), e.g. a unit box
// stretched over a collider. Drawn while active and enabled.
class Renderable final : public Component {
public:
    MeshId mesh;
    RenderMaterial material;
    glm::vec3 offset{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    bool castsShadow = true;
    // Called before each draw, for looks that follow game state (a reel
    // cell's current symbol).
    std::function<void(Renderable&)> refresh;

    // Object-to-world matrix of the mesh.
    glm::mat4 ModelMatrix() const;

    // Every Renderable currently drawn, in no particular order.
    static const std::vector<Renderable*>& Active();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unlist();
    size_t index_ = static_cast<size_t>(-1);
};

}  // namespace engine
