/*
 * Hooks the window and the renderer into the main loop as one Input step and one Render step,
 * captured by reference.
 */
#include "engine/render/RenderLoop.h"

#include "engine/core/MainLoop.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {

void InstallRenderPhases(MainLoop& loop, Window& window, Renderer& renderer) {
    loop.AddStep(FramePhase::Input, [&window] { window.PollEvents(); });
    loop.AddStep(FramePhase::Render, [&renderer] { renderer.RenderFrame(); });
}

}  // namespace engine
