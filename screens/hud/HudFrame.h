#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
namespace ui {
class Canvas;
class UIRect;
}  // namespace ui
}  // namespace engine

// The world frame of the interface, in which chip flights and on-screen
// effects move. The UI root's transform is placed so that a UI element's
// world position is its canvas position scaled by 1 / kUnitsPerWorld on the
// plane z = kPlaneZ: the point world (kCentreX, -1.5, -100) is at the bottom
// centre of the screen, just above the bottom bar, and one world unit is
// kUnitsPerWorld canvas units, about the width of the tray's front edge
// over the screen. Board positions reach the frame through the board camera.
class HudFrame {
public:
    static constexpr float kUnitsPerWorld = 190.f;
    static constexpr float kPlaneZ = -100.f;
    // The world point the effects of pieces leaving the board are placed at
    // (with the piece's x), and where it lies relative to the canvas centre.
    static constexpr glm::vec3 kEffectWorld{-14.f, -1.5f, kPlaneZ};
    static constexpr glm::vec2 kEffectCanvasOffset{0.f, -660.f};

    // The world position of the canvas centre.
    static glm::vec3 CentreWorld();
    // Places the UI root (a Canvas object) in the frame.
    static void Apply(engine::Transform* uiRoot);

    // Canvas units (origin bottom-left, y up) to the frame and back, for a
    // canvas of `canvasSize` units.
    static glm::vec3 CanvasToWorld(glm::vec2 canvasPoint, glm::vec2 canvasSize);
    static glm::vec2 WorldToCanvas(const glm::vec3& world, glm::vec2 canvasSize);
    // A board position as the board camera shows it, placed in the frame
    // (on the plane). Without a camera the position's x and y are kept.
    static glm::vec3 FromBoard(const glm::vec3& board, const engine::ui::Canvas* canvas);
    // Whether `p` already lies in the frame (on its plane), rather than on
    // the board.
    static bool OnPlane(const glm::vec3& p);
    // The centre of an element, in the frame.
    static glm::vec3 WorldOf(const engine::ui::UIRect* rect);
    // The canvas size of `canvas`, or the reference size without one.
    static glm::vec2 CanvasSize(const engine::ui::Canvas* canvas);
};
