#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "RenderFixture.h"
#include "engine/core/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

using engine::Input;

// Raw SDL events, as the platform sends them (window points; a finger as a
// fraction of the 540 x 960 window).
void Mouse(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void Finger(Uint32 type, float x, float y, SDL_TouchID touch = 7, SDL_FingerID finger = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / 540.f;
    e.tfinger.y = y / 960.f;
    SDL_PushEvent(&e);
}

void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

struct Polled {
    bool down, up;
    glm::vec2 at;
};

class WindowPointerTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        RenderFixture::TearDown();
    }
    // One frame of polling as the game does it.
    Polled Poll() {
        window->PollEvents();
        const Polled f{Input::GetMouseButtonDown(), Input::GetMouseButtonUp(),
                       Input::mousePosition()};
        Input::EndFrame();
        return f;
    }
    // Presses and releases seen over `frames` frames.
    glm::ivec2 Edges(int frames) {
        glm::ivec2 n(0);
        for (int i = 0; i < frames; ++i) {
            const Polled f = Poll();
            n.x += f.down;
            n.y += f.up;
        }
        return n;
    }
};

}  // namespace

// A quick click or tap gives its press and its release within one frame; the
// game polls the press where it went down, and the release the frame after,
// so whatever the release does (closing the page) comes after the board has
// seen the page under the press.
TEST_F(WindowPointerTest, APressAndItsReleaseWithinOneFrameArePolledInTwo) {
    for (const bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        if (finger) {
            Finger(SDL_FINGERDOWN, 100.f, 200.f);
            Finger(SDL_FINGERMOTION, 300.f, 400.f);
            Finger(SDL_FINGERUP, 300.f, 400.f);
        } else {
            Mouse(true, 100, 200);
            Mouse(false, 300, 400);
        }
        const Polled press = Poll();
        EXPECT_TRUE(press.down);
        EXPECT_FALSE(press.up);
        EXPECT_EQ(press.at, glm::vec2(100.f, 200.f));
        const Polled release = Poll();
        EXPECT_FALSE(release.down);
        EXPECT_TRUE(release.up);
        EXPECT_EQ(release.at, glm::vec2(300.f, 400.f));
        const Polled after = Poll();
        EXPECT_FALSE(after.down || after.up);
    }
}

// A touch's mouse echo and a mouse's touch echo are not second presses; a
// mouse pressed while a finger is the pointer (or the other way) is left out.
TEST_F(WindowPointerTest, OneTouchOrClickIsOnePressWhatEverEchoesIt) {
    Finger(SDL_FINGERDOWN, 100.f, 200.f);
    Mouse(true, 100, 200, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 100.f, 200.f);
    Mouse(false, 100, 200, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(Edges(6), glm::ivec2(1, 1)) << "a touch and its mouse echo";

    Mouse(true, 100, 200);
    Finger(SDL_FINGERDOWN, 100.f, 200.f, SDL_MOUSE_TOUCHID, 0);
    Mouse(false, 100, 200);
    Finger(SDL_FINGERUP, 100.f, 200.f, SDL_MOUSE_TOUCHID, 0);
    EXPECT_EQ(Edges(6), glm::ivec2(1, 1)) << "a click and its touch echo";

    Finger(SDL_FINGERDOWN, 100.f, 200.f);
    Mouse(true, 300, 400);
    Mouse(false, 300, 400);
    Finger(SDL_FINGERUP, 100.f, 200.f);
    EXPECT_EQ(Edges(6), glm::ivec2(1, 1)) << "a mouse while a finger is down";
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100.f, 200.f));
    // Nothing was left half pressed: the next click counts.
    Mouse(true, 50, 60);
    Mouse(false, 50, 60);
    EXPECT_EQ(Edges(3), glm::ivec2(1, 1));
}

// A driver's events go through the queue and come out as the real ones do.
TEST_F(WindowPointerTest, APushedFingerOrMouseArrivesAtItsGamePoint) {
    using Kind = Input::PointerEvent::Kind;
    for (const auto device : {engine::PointerDevice::Finger, engine::PointerDevice::Mouse}) {
        window->PushPointer({Kind::Down, {135.f, 240.f}, {}}, device);
        window->PushPointer({Kind::Move, {200.f, 300.f}, {}}, device);
        window->PushPointer({Kind::Up, {201.f, 301.f}, {}}, device);
        const Polled press = Poll();
        EXPECT_TRUE(press.down);
        EXPECT_NEAR(press.at.x, 135.f, 0.5f);
        EXPECT_NEAR(press.at.y, 240.f, 0.5f);
        const Polled release = Poll();
        EXPECT_TRUE(release.up);
        EXPECT_NEAR(release.at.x, 201.f, 0.5f);
        EXPECT_NEAR(release.at.y, 301.f, 0.5f);
    }
}

// With no window manager a switch to full screen leaves the window as it
// was, though SDL reports the screen's size: the game keeps drawing into the
// window it has, and takes a later real resize.
TEST_F(WindowPointerTest, FullScreenWithoutAWindowManagerKeepsDrawingTheWholePicture) {
    engine::GameObject* go = engine::GameObject::Create("Canvas");
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    engine::ui::UIRect* fill = engine::ui::UIRect::Create("Fill", canvas->rect());
    fill->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    fill->SetSizeDelta({0.f, 0.f});
    fill->gameObject()->AddComponent<engine::ui::Image>()->SetColor({1.f, 0.f, 0.f, 1.f});
    auto red = [](const engine::text::Image& img, int x, int y) {
        const auto c = img.At(x, y);
        return c.r > 200 && c.g < 40 && c.b < 40;
    };
    auto filled = [&](const engine::text::Image& img) {
        for (const glm::ivec2 p :
             {glm::ivec2(5, 5), glm::ivec2(img.Width() - 5, 5), glm::ivec2(5, img.Height() - 5),
              glm::ivec2(img.Width() - 5, img.Height() - 5),
              glm::ivec2(img.Width() / 2, img.Height() / 2)})
            if (!red(img, p.x, p.y))
                return false;
        return true;
    };
    ASSERT_TRUE(filled(Frame()));

    Key(SDLK_F11);
    for (int i = 0; i < 3; ++i) {
        const engine::text::Image shot = Frame();
        EXPECT_TRUE(window->fullscreen());
        EXPECT_EQ(window->DrawableSize(), glm::ivec2(540, 960));
        EXPECT_EQ(Input::screenSize(), glm::vec2(540.f, 960.f));
        EXPECT_EQ(shot.Width(), 540);
        EXPECT_TRUE(filled(shot)) << "frame " << i << " shows part of a larger picture";
    }
    // The mouse still lands where it points.
    Mouse(true, 270, 480);
    Mouse(false, 270, 480);
    const auto press = Poll();
    EXPECT_NEAR(press.at.x, 270.f, 1.f);
    EXPECT_NEAR(press.at.y, 480.f, 1.f);
    Poll();

    Key(SDLK_F11);
    Frame();
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(540, 960));

    // A real resize, by something other than the game, is read.
    std::FILE* p = ::popen(
        "xdotool search --name '^render test$' 2>/dev/null | head -n 1 | "
        "xargs -r -I{} xdotool windowsize {} 540 1000 2>&1",
        "r");
    ASSERT_NE(p, nullptr);
    ::pclose(p);
    bool resized = false;
    for (int i = 0; i < 100 && !resized; ++i) {
        Frame();
        // As the game does each frame; the GL driver sizes its buffers anew.
        window->Present();
        resized = window->DrawableSize() == glm::ivec2(540, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(resized);
    window->Present();
    const engine::text::Image after = Frame();
    EXPECT_EQ(after.Height(), 1000);
    EXPECT_TRUE(filled(after));
}
