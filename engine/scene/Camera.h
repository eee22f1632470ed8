#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
};

// A perspective camera looking along its transform's forward axis (+z).
// Screen points are in pixels with the origin at the top-left corner.
class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    // On a screen narrower than this aspect (width / height) the view keeps
    // the width it shows at this aspect: the vertical field widens instead of
    // the sides being cut. 0 keeps the vertical field whatever the shape.
    float minWidthAspect = 0.f;
    float nearClip = 0.1f;
    float farClip = 500.f;

    static Camera* Main();

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The vertical field of view used at `aspect`, in degrees.
    float VerticalFieldOfView(float aspect) const;
    // The ray from the camera through a screen point.
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;
    // The screen point of a world position; z is the distance along the view.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
