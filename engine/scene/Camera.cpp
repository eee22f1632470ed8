#include "engine/scene/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
Ref<Camera>& MainRef() {
    static Ref<Camera> main;
    return main;
}
}  // namespace

Camera* Camera::Main() {
    return MainRef().Get();
}

void Camera::OnEnable() {
    if (!MainRef())
        MainRef() = Ref<Camera>(this);
}

void Camera::OnDisable() {
    if (MainRef().Get() == this)
        MainRef().Reset();
}

glm::mat4 Camera::ViewMatrix() const {
    // The scene's coordinates are left-handed (x right, y up, z forward, as
    // the board's numbers were designed in), so the view keeps the camera's
    // own right axis on screen right; this mirrors GL's right-handed view,
    // and the renderer culls front faces clockwise accordingly.
    const Transform* t = transform();
    const glm::quat q = t->rotation();
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    const glm::vec3 back = -(q * glm::vec3(0, 0, 1));
    const glm::vec3 eye = t->position();
    glm::mat4 v(1.f);
    for (int i = 0; i < 3; ++i) {
        v[i][0] = right[i];
        v[i][1] = up[i];
        v[i][2] = back[i];
    }
    v[3][0] = -glm::dot(right, eye);
    v[3][1] = -glm::dot(up, eye);
    v[3][2] = -glm::dot(back, eye);
    return v;
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (!(aspect > 0.f) || !(minWidthAspect > aspect))
        return fieldOfView;
    const float half = std::tan(glm::radians(fieldOfView) * 0.5f) * minWidthAspect / aspect;
    return glm::degrees(2.f * std::atan(half));
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 size) const {
    const float aspect = size.y > 0.f ? size.x / size.y : 1.f;
    const glm::vec2 ndc(2.f * screen.x / size.x - 1.f, 1.f - 2.f * screen.y / size.y);
    const glm::mat4 inv = glm::inverse(ProjectionMatrix(aspect) * ViewMatrix());
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.f, 1.f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.f, 1.f);
    nearP /= nearP.w;
    farP /= farP.w;
    return Ray{glm::vec3(nearP), glm::normalize(glm::vec3(farP - nearP))};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 size) const {
    const float aspect = size.y > 0.f ? size.x / size.y : 1.f;
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
    glm::vec4 clip = ProjectionMatrix(aspect) * view;
    if (clip.w != 0.f)
        clip /= clip.w;
    return {(clip.x + 1.f) * 0.5f * size.x, (1.f - clip.y) * 0.5f * size.y, -view.z};
}

}  // namespace engine
