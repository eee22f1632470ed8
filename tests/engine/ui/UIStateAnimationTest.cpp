/*
 * Plays named states, each a set of property tracks, on one image and checks the values they leave
 * on its transform, colour and alpha. Play() starts a state and the shared tween manager moves it
 * on, so nothing advances until a test calls Run(). The `onEnd` callback collects the names of
 * finished states in `ended`, which separates a state that ran out from one that was replaced,
 * stopped or destroyed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/StateAnimation.h"

namespace uitest {
namespace {

using engine::ui::StateAnimation;
using Property = StateAnimation::Property;

class UIStateAnimationTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // The tween manager is shared by the whole process, so tweens left by an earlier test
        // would otherwise run on in this one.
        engine::Tweens().Clear();
        canvas = MakeCanvas("Canvas");
        image = MakeImage("Slot", canvas->rect(), {0, 0});
        anim = image->gameObject()->AddComponent<StateAnimation>();
        anim->onEnd = [this](const std::string& s) { ended.push_back(s); };
    }
    void TearDown() override {
        // Goes before the base teardown so that no tween is left pointing at objects the fixture
        // takes down.
        engine::Tweens().Clear();
        UIFixture::TearDown();
    }
    // Real-clock seconds in 1/60 steps.
    static void Run(float seconds) {
        // The first delta stays 0 and only the second moves, so these tests also show that states
        // run while the first clock stands still.
        for (float t = 0.f; t < seconds; t += 1.f / 60.f)
            engine::Tweens().Update(0.f, 1.f / 60.f);
    }
    engine::Transform* T() const { return image->transform(); }

    Canvas* canvas = nullptr;
    Image* image = nullptr;
    StateAnimation* anim = nullptr;
    std::vector<std::string> ended;
};

TEST_F(UIStateAnimationTest, AStatePlaysItsTracksByNameAndReportsItsEnd) {
    StateAnimation::State claim;
    // A track lists its property, target, duration and ease, then optionally a delay and a
    // starting value; without the last it starts from the current value.
    claim.tracks.push_back({Property::Scale, glm::vec4(2.f), 0.5f, engine::Ease::Linear});
    claim.tracks.push_back(
        {Property::Color, glm::vec4(0.5f, 0.5f, 0.5f, 1.f), 0.5f, engine::Ease::Linear, 0.5f});
    claim.tracks.push_back(
        {Property::Position, glm::vec4(100.f, 50.f, 0.f, 0.f), 0.25f, engine::Ease::Linear});
    anim->AddState("claim", claim);

    ASSERT_TRUE(anim->Play("claim"));
    EXPECT_EQ(anim->current(), "claim");
    Run(0.25f);
    // Halfway through 0.5 seconds the scale has gone from 1 to 1.5, while the 0.25-second move has
    // already arrived.
    EXPECT_NEAR(T()->localScale().x, 1.5f, 0.05f);
    EXPECT_NEAR(T()->localPosition().x, 100.f, 0.5f);
    EXPECT_NEAR(image->color().r, 1.f, 1e-4f) << "the colour waits for its delay";
    EXPECT_TRUE(ended.empty());
    // The colour track ends last, at 0.5 + 0.5 = 1 second. The total of 1.05 leaves room for frame
    // rounding, and the state's end is reported once, not per track.
    Run(0.8f);
    EXPECT_NEAR(T()->localScale().x, 2.f, 1e-4f);
    EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(ended, std::vector<std::string>{"claim"});
}

TEST_F(UIStateAnimationTest, PlayingAnotherStateStopsTheFirstWhereItStandsWithoutAnEnd) {
    anim->AddState("grow", {{{Property::Scale, glm::vec4(3.f), 1.f, engine::Ease::Linear}}});
    anim->AddState("fade", {{{Property::Alpha, glm::vec4(0.f), 0.5f, engine::Ease::Linear}}});
    anim->Play("grow");
    Run(0.5f);
    const float mid = T()->localScale().x;
    anim->Play("fade");
    Run(1.f);
    // The scale keeps its halfway value: a replaced state neither jumps to its target nor goes
    // back.
    EXPECT_FLOAT_EQ(T()->localScale().x, mid);
    EXPECT_NEAR(image->alpha(), 0.f, 1e-4f);
    EXPECT_EQ(ended, std::vector<std::string>{"fade"});
}

TEST_F(UIStateAnimationTest, AlphaGoesToTheFadingGroupWhenThereIsOne) {
    auto* group = image->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    // A duration of 0 applies the target without a fade.
    anim->AddState("hide", {{{Property::Alpha, glm::vec4(0.25f), 0.f}}});
    anim->Play("hide");
    Run(0.05f);
    // The group takes the alpha and the image keeps its own, so the two do not multiply into a
    // fainter result.
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(image->alpha(), 1.f);
}

TEST_F(UIStateAnimationTest, AnEndlessLoopNeverEndsAndARotationMakesWholeTurns) {
    StateAnimation::State rotate;
    // 0 and -360 degrees are the same orientation, so the track has to run through the angles
    // themselves; a shortest-path blend would not turn at all.
    rotate.tracks.push_back({Property::Rotation, glm::vec4(0.f, 0.f, -360.f, 0.f), 1.f,
                             engine::Ease::Linear, 0.f, glm::vec4(0.f)});
    rotate.loops = -1;
    anim->AddState("rotate", rotate);
    anim->Play("rotate");
    Run(2.5f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_TRUE(ended.empty());
    // One frame turns 360 / 60 = 6 degrees, so a tolerance of 8 allows for a single extra step.
    EXPECT_NEAR(std::abs(T()->localEulerAngles().z), 180.f, 8.f) << "half way into the third turn";
    anim->Finish();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_TRUE(ended.empty()) << "an endless loop is stopped, not ended";
}

TEST_F(UIStateAnimationTest, ARotationFromANegativeAngleRocksTheShortWay) {
    StateAnimation::State rock;
    rock.tracks = {{Property::Rotation, glm::vec4(0.f, 0.f, 4.f, 0.f), 0.5f, engine::Ease::Linear,
                    0.f, glm::vec4(0.f, 0.f, -4.f, 0.f)}};
    rock.loops = -1;
    rock.loopType = engine::LoopType::Yoyo;
    anim->AddState("rotate", rock);
    anim->Play("rotate");
    // Samples 1.2 seconds, a little more than one swing of 0.5 seconds each way.
    for (int i = 0; i < 12; ++i) {
        Run(0.1f);
        const float z = T()->localEulerAngles().z;
        // The angle may be reported as -4 or as 356, so the distance to the nearer of 0 and 360 is
        // compared. A swing the long way round would show up as a large value.
        EXPECT_LE(std::min(std::abs(z), std::abs(z - 360.f)), 4.01f) << i;
    }
}

TEST_F(UIStateAnimationTest, DisablingPutsBackWhatTheStateMoved) {
    T()->SetLocalScale(glm::vec3(0.8f));
    anim->AddState(
        "pulse",
        {{{Property::Scale, glm::vec4(2.f), 1.f, engine::Ease::Linear, 0.f, glm::vec4(1.f)}}, -1});
    anim->Play("pulse");
    Run(0.5f);
    anim->SetEnabled(false);
    // What comes back is the 0.8 from before Play(), not the track's starting value of 1.
    EXPECT_FLOAT_EQ(T()->localScale().x, 0.8f);
}

TEST_F(UIStateAnimationTest, AYoyoLoopComesBackAndAFromValueIsSetAtOnce) {
    StateAnimation::State pulse;
    pulse.tracks.push_back(
        {Property::Scale, glm::vec4(1.2f), 0.5f, engine::Ease::Linear, 0.f, glm::vec4(1.f)});
    // With Yoyo, two loops are one pass out and one back, so the state ends after 1 second where
    // it began, at 1.
    pulse.loops = 2;
    pulse.loopType = engine::LoopType::Yoyo;
    anim->AddState("can", pulse);
    T()->SetLocalScale(glm::vec3(0.3f));
    anim->Play("can");
    // Read before the first tween update: the starting value replaces the 0.3 within Play()
    // itself.
    EXPECT_FLOAT_EQ(T()->localScale().x, 1.f);
    Run(0.5f);
    EXPECT_NEAR(T()->localScale().x, 1.2f, 0.01f);
    Run(0.55f);
    EXPECT_NEAR(T()->localScale().x, 1.f, 1e-4f);
    EXPECT_EQ(ended, std::vector<std::string>{"can"});
}

TEST_F(UIStateAnimationTest, DisabledItPlaysNothingAndEnablingPlaysTheDefaultState) {
    anim->AddState("rotate", {{{Property::Rotation, glm::vec4(0.f, 0.f, 90.f, 0.f), 1.f}}, -1});
    anim->defaultState = "rotate";
    anim->SetEnabled(false);
    // Play() returns false on a disabled component and leaves nothing queued; the state seen below
    // comes from `defaultState` on enabling.
    EXPECT_FALSE(anim->Play("rotate"));
    EXPECT_FALSE(anim->IsPlaying());
    anim->SetEnabled(true);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(anim->current(), "rotate");
    anim->SetEnabled(false);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(UIStateAnimationTest, AnUnknownStateChangesNothing) {
    anim->AddState("old", {{{Property::Scale, glm::vec4(0.5f), 0.f}}});
    anim->Play("old");
    // A failed Play() keeps the current state's name.
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_EQ(anim->current(), "old");
}

TEST_F(UIStateAnimationTest, ADestroyedObjectStopsItsState) {
    anim->AddState("grow", {{{Property::Scale, glm::vec4(3.f), 1.f}}});
    anim->Play("grow");
    engine::World::Main().Destroy(image->gameObject());
    engine::World::Main().EndOfFrame();
    // Runs past the 1-second track. `image` and `anim` must not be used after the destruction, so
    // only `ended` is read.
    Run(1.5f);
    EXPECT_TRUE(ended.empty());
}

}  // namespace
}  // namespace uitest
