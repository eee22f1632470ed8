#include <SDL.h>

#include "RenderFixture.h"
#include "engine/core/Input.h"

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
