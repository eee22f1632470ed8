#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <epoxy/glx.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/device/SafeArea.h"
#include "engine/ui/Canvas.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlslDialect dialect = GlslDialect::Desktop330;
    int swapInterval = -1;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    int framesSinceSizeRead = 0;
    // The drawable in pixels and the window in points as they really are
    // (see ReadSize).
    glm::ivec2 drawable{0};
    glm::ivec2 points{0};

    // The context goes before the window it was made for, and video stops last. Null checks let a
    // half-filled Impl from a failed Open be destroyed too.
    ~Impl() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

// SDL keeps these attributes as global state and reads them when the context is made, so each
// attempt sets them all again. On failure `out` is null and the caller still owns the window.
bool TryContext(SDL_Window* w, int profile, int major, int minor, int samples, SDL_GLContext& out) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    out = SDL_GL_CreateContext(w);
    return out != nullptr;
}

// The GL drawable's size as the X server has it, when SDL draws through GLX.
bool GlxDrawableSize([[maybe_unused]] SDL_Window* window, [[maybe_unused]] glm::ivec2& out) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // Asked first: without a GL library that speaks GLX the calls below
    // would end the process.
    if (!epoxy_has_glx(info.info.x11.display) || !glXGetCurrentContext())
        return false;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return false;
    unsigned int w = 0, h = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
    if (w == 0 || h == 0)
        return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
#else
    return false;
#endif
}

// Identifies the script's and the drivers' fingers in the event queue.
constexpr SDL_TouchID kDriverTouch = 0x5C719700;
constexpr SDL_FingerID kDriverFinger = 1;

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

GameViewport Window::FitPortrait(int w, int h) {
    if (w <= 0 || h <= 0)
        return {0, 0, std::max(w, 0), std::max(h, 0)};
    // Wider than a 3:4 tablet: pillar-box; every narrower shape, up to the
    // tallest phones, uses the whole drawable.
    if (w * 4 > h * 3) {
        const int gw = std::max(1, h * 3 / 4);
        return {(w - gw) / 2, 0, gw, h};
    }
    return {0, 0, w, h};
}

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    // A finger is a finger and a mouse a mouse: neither also arrives as the
    // other, which would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The back key closes the game's pages instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{std::string("video cannot start: ") + SDL_GetError()};
    // With no display SDL falls back to drivers that show nothing; a window
    // nobody can see is no window, unless such a driver was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{"no display to show it on (set DISPLAY or WAYLAND_DISPLAY)"};
    }
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const int width = std::clamp(options.width, 64, 8192);
    const int height = std::clamp(options.height, 64, 8192);
    const int samples = std::clamp(options.samples, 0, 16);
    // The window's pixel format follows the GL attributes set before it is
    // made, so each attempt makes its own window.
    struct Attempt {
        int profile, major, minor, samples;
        GlslDialect dialect;
    };
    const Attempt attempts[] = {
        {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, samples, GlslDialect::Desktop330},
        {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0, GlslDialect::Desktop330},
        {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0, GlslDialect::Es300},
    };
    std::string why;
    for (const Attempt& a : attempts) {
        if (&a == &attempts[1] && samples == 0)
            continue;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
        SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w) {
            why = std::string("the window cannot be opened: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext ctx = nullptr;
        if (!TryContext(w, a.profile, a.major, a.minor, a.samples, ctx)) {
            why = std::string("no OpenGL 3.3 core or ES 3.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        impl->window = w;
        impl->context = ctx;
        impl->dialect = a.dialect;
        break;
    }
    if (!impl->context)
        return Error{why};
    const int version = epoxy_gl_version();
    const bool es = !epoxy_is_desktop_gl();
    if ((!es && version < 33) || (es && version < 30))
        return Error{"the GL driver offers version " + std::to_string(version / 10) + "." +
                     std::to_string(version % 10) + "; the game needs OpenGL 3.3 or ES 3.0"};
    if (impl->dialect == GlslDialect::Es300)
        Log::Warning("no OpenGL 3.3 core context; drawing with OpenGL ES 3.0");
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    window->ReadSize();
    window->ApplyViewport();
    return window;
}

bool Window::ReadSize() {
    int pw = 0, ph = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(impl_->window, &pw, &ph);
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    glm::ivec2 drawable(dw, dh);
    glm::ivec2 points(pw, ph);
    // SDL takes a switch to full screen as done and reports the screen's size,
    // whether or not a window manager makes it so; without one the window
    // keeps its size. The X server knows.
    glm::ivec2 real;
    if (GlxDrawableSize(impl_->window, real) && real != drawable) {
        // Points per pixel as SDL has them (1 on X11).
        points = {dw > 0 ? real.x * pw / dw : real.x, dh > 0 ? real.y * ph / dh : real.y};
        drawable = real;
    }
    const bool changed = drawable != impl_->drawable || points != impl_->points;
    impl_->drawable = drawable;
    impl_->points = points;
    return changed;
}

void Window::ApplyViewport() {
    const GameViewport v = Viewport();
    if (v.width <= 0 || v.height <= 0)
        return;
    const glm::vec2 size(static_cast<float>(v.width), static_cast<float>(v.height));
    Input::SetScreenSize(size);
    ui::Canvas::SetScreenSize(size);
    // The safe area is reported in window units; the viewport is in drawable
    // pixels, y up.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const glm::ivec2 d = DrawableSize();
    if (ww > 0 && wh > 0 && d.x > 0) {
        const float perUnit = static_cast<float>(d.x) / static_cast<float>(ww);
        const float top = static_cast<float>(d.y - v.y - v.height);
        SafeArea::SetViewport(glm::vec2(static_cast<float>(v.x), top) / perUnit, size / perUnit,
                              glm::vec2(static_cast<float>(ww), static_cast<float>(wh)), perUnit);
    }
}

glm::ivec2 Window::DrawableSize() const {
    return impl_->drawable;
}

GameViewport Window::Viewport() const {
    const glm::ivec2 d = DrawableSize();
    return FitPortrait(d.x, d.y);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("full screen cannot be switched: ") + SDL_GetError());
    ReadSize();
    ApplyViewport();
}

GlslDialect Window::dialect() const {
    return impl_->dialect;
}

std::string Window::Description() const {
    auto str = [](GLenum name) {
        // glGetString returns null on an error, and a std::string must not be built from null.
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

glm::vec2 Window::ToGame(glm::vec2 windowPoint) const {
    const glm::ivec2 d = impl_->drawable;
    const glm::ivec2 pts = impl_->points;
    const float sx = static_cast<float>(d.x) / static_cast<float>(std::max(pts.x, 1));
    const float sy = static_cast<float>(d.y) / static_cast<float>(std::max(pts.y, 1));
    const GameViewport v = Viewport();
    const float top = static_cast<float>(d.y - v.y - v.height);
    return {windowPoint.x * sx - static_cast<float>(v.x), windowPoint.y * sy - top};
}

glm::vec2 Window::ToWindow(glm::vec2 game) const {
    const glm::ivec2 d = impl_->drawable;
    const glm::ivec2 pts = impl_->points;
    const float sx = static_cast<float>(pts.x) / static_cast<float>(std::max(d.x, 1));
    const float sy = static_cast<float>(pts.y) / static_cast<float>(std::max(d.y, 1));
    const GameViewport v = Viewport();
    const float top = static_cast<float>(d.y - v.y - v.height);
    return {(game.x + static_cast<float>(v.x)) * sx, (game.y + top) * sy};
}

void Window::PushPointer(const Input::PointerEvent& p, PointerDevice device) {
    using Kind = Input::PointerEvent::Kind;
    const glm::vec2 w = ToWindow(p.point);
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(impl_->window);
    if (p.kind == Kind::Scroll) {
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.x = static_cast<Sint32>(p.notches.x);
        e.wheel.y = static_cast<Sint32>(p.notches.y);
        e.wheel.preciseX = p.notches.x;
        e.wheel.preciseY = p.notches.y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    } else if (device == PointerDevice::Finger) {
        e.type = p.kind == Kind::Down ? SDL_FINGERDOWN
                 : p.kind == Kind::Up ? SDL_FINGERUP
                                      : SDL_FINGERMOTION;
        e.tfinger.touchId = kDriverTouch;
        e.tfinger.fingerId = kDriverFinger;
        e.tfinger.windowID = id;
        // A fraction of the window as SDL sizes it, as SDL reports fingers.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        e.tfinger.x = w.x / static_cast<float>(std::max(ww, 1));
        e.tfinger.y = w.y / static_cast<float>(std::max(wh, 1));
        e.tfinger.pressure = p.kind == Kind::Up ? 0.f : 1.f;
    } else if (p.kind == Kind::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = static_cast<Sint32>(std::lround(w.x));
        e.motion.y = static_cast<Sint32>(std::lround(w.y));
        e.motion.state = impl_->mouseDown ? SDL_BUTTON_LMASK : 0;
    } else {
        e.type = p.kind == Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = p.kind == Kind::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(w.x));
        e.button.y = static_cast<Sint32>(std::lround(w.y));
    }
    e.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&e) < 0)
        Log::Warning(std::string("a pointer event cannot be queued: ") + SDL_GetError());
}

void Window::PollEvents() {
    using Kind = Input::PointerEvent::Kind;
    auto queue = [](Kind kind, glm::vec2 p) { Input::Queue({kind, p, glm::vec2(0.f)}); };
    bool windowEvent = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    ReadSize();
                    ApplyViewport();
                }
                // A real resize that SDL already took as done arrives as
                // another kind of window event (exposed, moved) or none.
                windowEvent = true;
                break;
            // The mouse is the pointer unless a finger is; its own touches
            // (and a finger's mouse echo) are left out.
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && !impl_->fingerDown)
                    queue(Kind::Move,
                          ToGame({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                    !impl_->fingerDown && !impl_->mouseDown) {
                    impl_->mouseDown = true;
                    queue(Kind::Down,
                          ToGame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                    impl_->mouseDown) {
                    impl_->mouseDown = false;
                    queue(Kind::Up,
                          ToGame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
                }
                break;
            case SDL_MOUSEWHEEL: {
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                Input::Queue(
                    {Kind::Scroll, glm::vec2(0.f),
                     glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) *
                         flip});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                    break;
                // The first finger down is the pointer until it lifts.
                if (e.type == SDL_FINGERDOWN && !impl_->fingerDown && !impl_->mouseDown) {
                    impl_->fingerDown = true;
                    impl_->finger = e.tfinger.fingerId;
                } else if (!impl_->fingerDown || e.tfinger.fingerId != impl_->finger ||
                           e.type == SDL_FINGERDOWN) {
                    break;
                }
                // A fraction of the window as SDL sizes it.
                int ww = 1, wh = 1;
                SDL_GetWindowSize(impl_->window, &ww, &wh);
                const glm::vec2 p = ToGame(
                    {e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)});
                if (e.type == SDL_FINGERDOWN) {
                    queue(Kind::Down, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    queue(Kind::Move, p);
                } else {
                    queue(Kind::Up, p);
                    impl_->fingerDown = false;
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode key = e.key.keysym.sym;
                if (down && key == SDLK_F11 && !e.key.repeat)
                    SetFullscreen(!fullscreen());
                if (down && !e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_AC_BACK))
                    Input::PressBack();
                if (key >= SDLK_a && key <= SDLK_z)
                    Input::SetKey(static_cast<char>('a' + (key - SDLK_a)), down);
                break;
            }
            default:
                break;
        }
    }
    // A size that changed with no resize event to say so is caught after any
    // window event, and within a few frames whatever happens; reading it
    // from the X server costs a round trip, too much for every frame.
    constexpr int kSizeReadFrames = 30;
    if (windowEvent || ++impl_->framesSinceSizeRead >= kSizeReadFrames) {
        impl_->framesSinceSizeRead = 0;
        if (ReadSize())
            ApplyViewport();
    }
    Input::DeliverQueued();
}

void Window::Present() {
    // Counts above 1 are treated as 1.
    const int wanted = Application::VSyncCount() > 0 ? 1 : 0;
    if (wanted != impl_->swapInterval) {
        // Without swap control the main loop's frame limit still paces the
        // frames; nothing a player would notice, so not a warning.
        if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted)
            Log::Debug(std::string("vertical sync is not available: ") + SDL_GetError());
        // Stored even when the driver refused, so the request and its log line are not repeated
        // each frame.
        impl_->swapInterval = wanted;
    }
    SDL_GL_SwapWindow(impl_->window);
}

text::Image Window::ReadPixels() const {
    const glm::ivec2 d = DrawableSize();
    text::Image image(d.x, d.y);
    if (image.Empty())
        return image;
    // The cast comes first so the product is computed in size_t and not in int.
    std::vector<uint8_t> raw(static_cast<size_t>(d.x) * d.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, d.x, d.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(d.x) * 4;
    // GL's first row is the bottom one, so the rows are copied in reverse: with 100 rows, image
    // row 0 comes from raw row 99.
    for (int y = 0; y < d.y; ++y)
        std::memcpy(image.Pixels().data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(d.y - 1 - y) * row, row);
    // Makes each pixel opaque by setting bytes 3, 7, 11 and so on, whatever alpha the drawing left
    // in the buffer.
    for (size_t i = 3; i < image.Pixels().size(); i += 4)
        image.Pixels()[i] = 255;
    return image;
}

}  // namespace engine
