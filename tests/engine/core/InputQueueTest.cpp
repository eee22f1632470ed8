#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "support/EngineFixture.h"

namespace {

using engine::Input;
using Kind = Input::PointerEvent::Kind;

// What the game polls each frame, as text.
class InputQueueTest : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Input::Reset();
        loop->AddStep(engine::FramePhase::Update, [this] {
            std::string f;
            if (Input::GetMouseButtonDown())
                f += "down ";
            if (Input::GetMouseButtonUp())
                f += "up ";
            if (Input::mouseScrollDelta().y != 0.f)
                f += "wheel ";
            const glm::vec2 p = Input::mousePosition();
            f +=
                std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
            seen.push_back(f);
        });
    }
    void TearDown() override {
        Input::Reset();
        CoreFixture::TearDown();
    }
    static void Queue(Kind kind, float x, float y) { Input::Queue({kind, {x, y}, {}}); }
    std::vector<std::string> seen;
};

}  // namespace

// Events come out in order, at most one press or release a frame; moves
// before it come with it, the rest wait.
TEST_F(InputQueueTest, EachFrameTakesOnePressOrReleaseWithTheMovesBeforeIt) {
    Queue(Kind::Move, 5, 5);
    Queue(Kind::Down, 10, 20);
    Queue(Kind::Move, 30, 40);
    Queue(Kind::Up, 50, 60);
    Queue(Kind::Down, 70, 80);
    Queue(Kind::Up, 70, 80);
    Input::Queue({Kind::Scroll, {}, {0.f, 1.f}});
    Frames(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10,20", "up 50,60", "down 70,80", "up 70,80",
                                              "wheel 70,80", "70,80"}));
    EXPECT_EQ(Input::QueuedCount(), 0u);
    EXPECT_FALSE(Input::GetMouseButton());
}

// The window delivers after reading its events and the loop as a frame
// starts: a second delivery in a frame never adds a second press.
TEST_F(InputQueueTest, DeliveringAgainInAFrameAddsNoSecondPressAndResetForgets) {
    loop->AddStep(engine::FramePhase::Input, [] { Input::DeliverQueued(); });
    Queue(Kind::Down, 1, 1);
    Queue(Kind::Up, 2, 2);
    Frames(1);
    EXPECT_EQ(seen.back(), "down 1,1");
    Frames(1);
    EXPECT_EQ(seen.back(), "up 2,2");

    Queue(Kind::Down, 3, 3);
    Input::Reset();
    Frames(1);
    EXPECT_EQ(seen.back(), "0,0");
}
