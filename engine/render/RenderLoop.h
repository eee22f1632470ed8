#pragma once

namespace engine {

class MainLoop;
class Renderer;
class Window;

// Polls the window's events first thing in the Input phase (so input fed
// there is seen by the frame's Update) and draws and presents in the Render
// phase. Install before any other Input step that reads engine::Input.
// Both must outlive the loop's runs.
void InstallRenderPhases(MainLoop& loop, Window& window, Renderer& renderer);

}  // namespace engine
