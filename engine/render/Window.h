#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"
#include "engine/core/Result.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/text/Image.h"

namespace engine {

struct WindowOptions {
    std::string title = "Coin Pusher";
    // Window size in screen points; portrait 9:16 by default.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    // Multisampling; dropped when the driver refuses it.
    int samples = 4;
};

// The part of the drawable the game fills: the whole drawable when it is no
// wider than 3:4 (a tablet) and any taller shape (phones up to 9:21 and
// beyond), else the largest 3:4 area, centred (pillar-boxed). In drawable pixels, y up from the
// bottom (as glViewport takes it).
struct GameViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// How a driven pointer event enters the window's event queue.
enum class PointerDevice { Finger, Mouse };

// The game's one window with its GL context (GL 3.3 core, or GLES 3.0 when
// the driver has no 3.3 core). It turns window, mouse, touch and key events
// into engine::Input (pointer points relative to the game viewport; pointer
// events through Input::Queue, so one press a frame), keeps the canvases and
// the input sized to the viewport, quits on close and toggles full screen on
// F11. The mouse or the first finger down is the pointer until it lifts; a
// touch's mouse echo (and a mouse's touch echo) is not a second press. Main
// thread only; one window at a time.
class Window {
public:
    // Fails, saying why, when video cannot start, the window cannot be made
    // or no GL 3.3 core / ES 3.0 context can be had.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static GameViewport FitPortrait(int drawableWidth, int drawableHeight);

    void PollEvents();
    // Puts a pointer event (game-viewport pixels) into the window's event
    // queue as a finger or the left mouse button, for the next PollEvents to
    // read, convert and deliver as it does a real one.
    void PushPointer(const Input::PointerEvent& e, PointerDevice device = PointerDevice::Finger);
    // Shows the frame, following Application::VSyncCount.
    void Present();

    glm::ivec2 DrawableSize() const;
    GameViewport Viewport() const;
    bool fullscreen() const;
    void SetFullscreen(bool on);
    GlslDialect dialect() const;
    // GL_RENDERER and GL_VERSION, for logs.
    std::string Description() const;

    // The last drawn back buffer (call before Present), the whole drawable,
    // rows top to bottom.
    text::Image ReadPixels() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    // Reads the drawable's and the window's size; true when either changed.
    bool ReadSize();
    void ApplyViewport();
    // Window points to game-viewport pixels and back.
    glm::vec2 ToGame(glm::vec2 windowPoint) const;
    glm::vec2 ToWindow(glm::vec2 game) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
