#pragma once

#include <glm/vec4.hpp>

namespace engine {

// How a Renderable is coloured and lit. Colours are straight RGB in 0..1
// (alpha unused). The icon is a layer of the IconLibrary printed on the
// mesh's Face part: its colour over the face colour by its alpha.
struct RenderMaterial {
    glm::vec4 baseColor{0.8f, 0.8f, 0.8f, 1.f};
    glm::vec4 rimColor{0.6f, 0.6f, 0.6f, 1.f};
    glm::vec4 faceColor{0.9f, 0.9f, 0.9f, 1.f};
    glm::vec4 stripeColor{1.f, 1.f, 1.f, 1.f};
    // 0 none, 1 the surface glows at its own colour.
    float emissive = 0.f;
    // 0 dull (paint, felt), 1 polished metal (gold coins).
    float metallic = 0.f;
    // 0 mirror-sharp highlights, 1 broad and soft.
    float roughness = 0.5f;
    int iconLayer = -1;
};

}  // namespace engine
