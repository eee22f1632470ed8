#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UIRenderer.h"
#include "engine/ui/text/Image.h"

namespace engine {

class Window;

// Draws a frame into a Window: the scene from Camera::Main() (nothing when
// there is none), then the UI over it, in the window's portrait viewport.
class Renderer {
public:
    // Fails when a shader does not build on this driver. `window` must
    // outlive the renderer.
    static Result<std::unique_ptr<Renderer>> Create(Window& window);
    ~Renderer();

    // Draws into the back buffer; Window::Present shows it.
    void Draw();
    // Draw, then Present.
    void RenderFrame();
    // Draws the current state again and writes it as a PNG.
    Status SaveScreenshot(const std::string& path);

    const RenderStats& lastStats() const { return stats_; }
    const SceneRenderer& scene() const { return *scene_; }
    const UIRenderer& ui() const { return *ui_; }

    // Colour around the cabinet and beside a pillar-boxed viewport.
    static constexpr glm::vec4 kBackground{0.035f, 0.03f, 0.09f, 1.f};

private:
    Renderer(Window& window, std::unique_ptr<SceneRenderer> scene, std::unique_ptr<UIRenderer> ui);

    Window& window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UIRenderer> ui_;
    RenderStats stats_;
};

}  // namespace engine
