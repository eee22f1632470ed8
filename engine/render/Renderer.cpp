/*
 * Draws a frame in layers: a near-black clear of the whole window, the background colour inside
 * the game viewport, the scene, its particles and the UI. Draw does the work and fills the stats;
 * RenderFrame presents the result, while SaveScreenshot reads it back instead.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include "engine/render/ParticleRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/Window.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

Renderer::Renderer(Window& window, std::unique_ptr<SceneRenderer> scene,
                   std::unique_ptr<UIRenderer> ui)
    : window_(window), scene_(std::move(scene)), ui_(std::move(ui)) {}

Renderer::~Renderer() = default;

Result<std::unique_ptr<Renderer>> Renderer::Create(Window& window) {
    auto scene = SceneRenderer::Create(window.dialect());
    if (!scene)
        return scene.error();
    auto ui = UIRenderer::Create(window.dialect());
    if (!ui)
        return ui.error();
    return std::unique_ptr<Renderer>(
        new Renderer(window, std::move(scene).value(), std::move(ui).value()));
}

void Renderer::Draw() {
    stats_ = {};
    const glm::ivec2 drawable = window_.DrawableSize();
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.01f, 0.01f, 0.02f, 1.f);
    // glClear obeys the depth mask, so a pass that left it off would keep the old depth.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GameViewport v = window_.Viewport();
    if (v.width <= 0 || v.height <= 0)
        return;
    // glClear ignores the viewport and obeys only the scissor box.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The shadow pass draws into its own target: no scissor there.
    glDisable(GL_SCISSOR_TEST);
    const int viewport[4] = {v.x, v.y, v.width, v.height};
    if (const Camera* cam = Camera::Main()) {
        SceneView view;
        view.view = cam->ViewMatrix();
        view.projection = cam->ProjectionMatrix(static_cast<float>(v.width) / v.height);
        view.eye = cam->transform()->position();
        scene_->Render(view, viewport, stats_);
        ParticleRenderer::RenderCurrent(window_.dialect(), view, viewport, stats_);
    }
    // Without a camera the viewport still covers the whole window here.
    glViewport(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    ui_->Render({static_cast<float>(v.width), static_cast<float>(v.height)}, stats_);
    glDisable(GL_SCISSOR_TEST);
    // Particle draws are already part of sceneDrawCalls; adding them here would count them twice.
    stats_.drawCalls = stats_.shadowDrawCalls + stats_.sceneDrawCalls + stats_.uiDrawCalls;
}

void Renderer::RenderFrame() {
    Draw();
    window_.Present();
}

Status Renderer::SaveScreenshot(const std::string& path) {
    // A back buffer's contents are undefined once presented, so the frame is drawn afresh before
    // it is read.
    Draw();
    glFinish();
    return PngFile::Write(path, window_.ReadPixels());
}

}  // namespace engine
