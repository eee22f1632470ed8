/*
 * Converts canvas units and board positions to the interface's world plane, and plane points back
 * to canvas units. The conversions hang on CentreWorld, the world point of the canvas centre, and
 * on the single scale kUnitsPerWorld. Apply gives the UI root the same centre and scale, so
 * elements and converted points line up only while both use these values.
 */
#include "screens/hud/HudFrame.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

glm::vec3 HudFrame::CentreWorld() {
    // Works back from the effect point, which lies 660 units below the centre: 660 / 190 = 3.47,
    // so the centre is at about (-14, 1.97, -100).
    return kEffectWorld - glm::vec3(kEffectCanvasOffset / kUnitsPerWorld, 0.f);
}

void HudFrame::Apply(engine::Transform* uiRoot) {
    if (!uiRoot)
        return;
    // The canvas lays itself out from its own rect, so its transform only
    // sets the world frame of the elements below it.
    uiRoot->SetLocalPosition(CentreWorld());
    uiRoot->SetLocalScale(glm::vec3(1.f / kUnitsPerWorld));
}

glm::vec3 HudFrame::CanvasToWorld(glm::vec2 canvasPoint, glm::vec2 canvasSize) {
    // On a 1080 x 1920 canvas, (540, 300) is (0, -660) from the centre and lands on kEffectWorld.
    const glm::vec2 fromCentre = canvasPoint - canvasSize * 0.5f;
    return CentreWorld() + glm::vec3(fromCentre / kUnitsPerWorld, 0.f);
}

glm::vec2 HudFrame::WorldToCanvas(const glm::vec3& world, glm::vec2 canvasSize) {
    const glm::vec3 d = world - CentreWorld();
    return canvasSize * 0.5f + glm::vec2(d.x, d.y) * kUnitsPerWorld;
}

glm::vec2 HudFrame::CanvasSize(const engine::ui::Canvas* canvas) {
    return canvas ? canvas->size() : glm::vec2(1080.f, 1920.f);
}

glm::vec3 HudFrame::FromBoard(const glm::vec3& board, const engine::ui::Canvas* canvas) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam)
        return glm::vec3(board.x, board.y, kPlaneZ);
    const glm::vec2 screenSize = engine::Input::screenSize();
    const glm::vec3 s = cam->WorldToScreenPoint(board, screenSize);
    glm::vec2 canvasPoint;
    if (canvas) {
        canvasPoint = canvas->ScreenToCanvas({s.x, s.y});
    } else {
        const glm::vec2 size = CanvasSize(nullptr);
        // Screen y runs down and canvas y up, hence the flip: a quarter of the way down the screen
        // becomes 1440 of 1920.
        canvasPoint = {s.x / screenSize.x * size.x, (1.f - s.y / screenSize.y) * size.y};
    }
    return CanvasToWorld(canvasPoint, CanvasSize(canvas));
}

bool HudFrame::OnPlane(const glm::vec3& p) {
    return std::fabs(p.z - kPlaneZ) < 1.f;
}

glm::vec3 HudFrame::WorldOf(const engine::ui::UIRect* rect) {
    if (!rect)
        return CentreWorld();
    return CanvasToWorld(rect->CanvasRect().center(), CanvasSize(rect->canvas()));
}
