/*
 * Checks single tweens and the TweenManager that drives them: timing, easing, loops, callbacks,
 * handles, and lookups by target or id. A test creates a tween through the manager with a getter
 * and a setter, shapes it through the returned handle, and then passes time in with Update. Update
 * takes a game delta and a real delta, and a tween follows the game one unless SetUpdate(true) is
 * set. Creation leaves the work to a later Update, so checks between the two see the old value,
 * except for From, which writes at once. Several tests call back into the manager from inside a
 * callback, where the order of tweens in an Update matters.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

class TweenTest : public testing::Test {
protected:
    // Keeps the default ease, so a test that checks mid-way values linearly has to set
    // Ease::Linear itself.
    Tween FloatTo(float end, float duration) {
        return m.To([this] { return x; }, [this](float v) { x = v; }, end, duration);
    }
    void Run(float dt, int frames) {
        // Feeds the same step to both clocks, so the result does not depend on which one a tween
        // follows.
        for (int i = 0; i < frames; ++i)
            m.Update(dt, dt);
    }

    TweenManager m;
    float x = 0.f;
    std::vector<std::string> log;
};

TEST_F(TweenTest, LinearTweenFollowsElapsedTimeAcrossUnevenFrames) {
    int completes = 0;
    Tween t = FloatTo(10.f, 2.f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    // The steps add up to 1.75 of the 2 seconds, so the tween is still playing after the loop. At
    // 5 units per second, x is 1.5 after the first step.
    const float dts[] = {0.3f, 0.05f, 0.7f, 0.25f, 0.45f};
    double elapsed = 0.0;
    for (float dt : dts) {
        m.Update(dt, 0.f);
        elapsed += dt;
        EXPECT_NEAR(x, 5.0 * elapsed, 1e-4);
        EXPECT_NEAR(t.Elapsed(), elapsed, 1e-5);
    }
    EXPECT_TRUE(t.IsPlaying());
    m.Update(0.9f, 0.f);  // overshoots the end
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    // A further update shows that completion is reported once.
    m.Update(1.f, 0.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartIsReadWhenTheTweenStarts) {
    // The handle is dropped on purpose: the manager keeps the tween going without it.
    FloatTo(8.f, 1.f).SetDelay(0.5f);
    x = 4.f;  // changed after creation, before the delay ends
    m.Update(0.4f, 0.f);
    EXPECT_EQ(x, 4.f);
    m.Update(0.1f, 0.f);  // delay just over: starts from 4
    EXPECT_EQ(x, 4.f);
    // Half way, OutQuad gives 1 - 0.5 * 0.5 = 0.75 of the distance from 4 to 8, so x is 7.
    m.Update(0.5f, 0.f);
    EXPECT_NEAR(x, 4.f + 4.f * 0.75f, 1e-5f);
}

TEST_F(TweenTest, DelayCarriesLeftoverTimeAndRunsOnStartAfterIt) {
    Tween t = FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        log.push_back("start");
    });
    m.Update(0.3f, 0.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.Elapsed(), 0.f);
    // 0.3 + 0.4 passes the 0.5 delay by 0.2, and that remainder moves the tween in the same update
    // instead of being lost.
    m.Update(0.4f, 0.f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_NEAR(x, 0.2f, 1e-5f);
    m.Update(0.4f, 0.f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, NothingRunsInTheCreatingCall) {
    bool called = false;
    m.DelayedCall(0.f, [&] { called = true; });
    // Even a tween without duration leaves x alone until the next Update.
    FloatTo(5.f, 0.f);
    EXPECT_FALSE(called);
    EXPECT_EQ(x, 0.f);
    m.Update(0.f, 0.f);
    EXPECT_TRUE(called);
    EXPECT_EQ(x, 5.f);
}

TEST_F(TweenTest, VectorTweensOfEveryWidth) {
    glm::vec2 v2(0.f);
    glm::vec3 euler(0.f, 0.f, 0.f);
    glm::vec4 colour(1.f, 1.f, 1.f, 0.f);
    m.To([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(2.f, -4.f), 1.f)
        .SetEase(Ease::Linear);
    // A wheel turned beyond a full turn: no wrapping of the angle.
    m.To([&] { return euler; }, [&](glm::vec3 v) { euler = v; }, glm::vec3(0.f, 0.f, 1110.f), 1.f)
        .SetEase(Ease::Linear);
    m.To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(1.f, 0.f, 1.f, 1.f),
         1.f)
        .SetEase(Ease::Linear);
    // Half of the duration: the angle is 1110 / 2 = 555, and the tolerance on it is wider because
    // floats of that size are coarser.
    Run(0.25f, 2);
    EXPECT_NEAR(v2.x, 1.f, 1e-5f);
    EXPECT_NEAR(v2.y, -2.f, 1e-5f);
    EXPECT_NEAR(euler.z, 555.f, 1e-3f);
    EXPECT_NEAR(colour.y, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.w, 0.5f, 1e-5f);
    // Runs past the end to 1.25, where the exact end values are expected instead of interpolated
    // ones.
    Run(0.25f, 3);
    EXPECT_EQ(v2, glm::vec2(2.f, -4.f));
    EXPECT_EQ(euler, glm::vec3(0.f, 0.f, 1110.f));
    EXPECT_EQ(colour, glm::vec4(1.f, 0.f, 1.f, 1.f));
}

TEST_F(TweenTest, RelativeAndFromModes) {
    x = 5.f;
    FloatTo(3.f, 1.f).SetRelative();
    x = 6.f;  // the relative end is taken from the value at start
    // Overshoots so that this tween is finished before x is used again below: 6 + 3 = 9.
    m.Update(2.f, 0.f);
    EXPECT_EQ(x, 9.f);

    x = 2.f;
    // From swaps the direction: x jumps to 10 and plays back to the 2 it held at the call, passing
    // 6 half way.
    m.From([this] { return x; }, [this](float v) { x = v; }, 10.f, 1.f).SetEase(Ease::Linear);
    EXPECT_EQ(x, 10.f);  // set at once
    m.Update(0.5f, 0.f);
    EXPECT_NEAR(x, 6.f, 1e-5f);
    m.Update(0.5f, 0.f);
    EXPECT_EQ(x, 2.f);

    x = 2.f;
    // With true the start is an offset from the current value, so x jumps to 2 + 1 = 3 and returns
    // to 2.
    FloatTo(1.f, 1.f).From(true);
    EXPECT_EQ(x, 3.f);
    m.Update(1.f, 0.f);
    EXPECT_EQ(x, 2.f);
}

TEST_F(TweenTest, VirtualTweenHandsValuesWithoutAGetter) {
    std::vector<float> seen;
    m.Virtual(10.f, 20.f, 1.f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // The tween ends with the second frame, so the third one must not hand out another value.
    Run(0.5f, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 15.f, 1e-5f);
    EXPECT_EQ(seen[1], 20.f);
}

// One sample of a tween from 0 to 10 over one second: the value expected once `at` seconds have
// passed. A loop count of -1 runs without end.
struct LoopCase {
    LoopType type;
    int loops;
    float at;
    float expected;
};

TEST_F(TweenTest, LoopTypesAtSampleTimes) {
    // At 1.25 a Yoyo tween is a quarter into its backward loop: 10 - 2.5 = 7.5. Incremental starts
    // a loop where the last one ended, so 7.25 gives 7 * 10 + 2.5. Samples at 9 lie past the end
    // of the finite loops and show the resting value: 0 after two Yoyo loops, 10 after three.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 0.5f, 5.f},
        {LoopType::Restart, 3, 1.25f, 2.5f},
        {LoopType::Restart, 3, 2.75f, 7.5f},
        {LoopType::Restart, 3, 9.f, 10.f},
        {LoopType::Yoyo, 3, 1.25f, 7.5f},
        {LoopType::Yoyo, 3, 2.25f, 2.5f},
        {LoopType::Yoyo, 2, 9.f, 0.f},
        {LoopType::Yoyo, 3, 9.f, 10.f},
        {LoopType::Incremental, 3, 1.5f, 15.f},
        {LoopType::Incremental, 3, 9.f, 30.f},
        {LoopType::Restart, -1, 7.25f, 2.5f},
        {LoopType::Yoyo, -1, 7.25f, 7.5f},
        {LoopType::Incremental, -1, 7.25f, 72.5f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.type) << " x" << c.loops << " @" << c.at);
        // A fresh manager keeps the tweens of earlier cases, some of them endless, out of this
        // one.
        TweenManager local;
        float v = 0.f;
        int steps = 0;
        int completes = 0;
        local.To([&] { return v; }, [&](float f) { v = f; }, 10.f, 1.f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        // Frames of a quarter second land on the sample times exactly.
        for (float t = 0.f; t < c.at - 1e-4f; t += 0.25f)
            local.Update(0.25f, 0.f);
        EXPECT_NEAR(v, c.expected, 1e-4f);
        // A finished tween has reported its full loop count. Otherwise the steps are the whole
        // seconds passed, such as 2 at 2.75.
        const int finished = c.loops > 0 && c.at >= static_cast<float>(c.loops) ? 1 : 0;
        EXPECT_EQ(completes, finished);
        EXPECT_EQ(steps, finished ? c.loops : static_cast<int>(c.at));
    }
}

TEST_F(TweenTest, InfiniteLoopDoesNotDriftOverManyFrames) {
    Tween t = FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetLoops(-1);
    // Summed in double as the reference. Near 1000 seconds neighbouring floats are about 6e-5
    // apart, so a float total could not meet the 1e-5 tolerance below.
    double elapsed = 0.0;
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 60 * 60 * 20; ++i) {  // twenty minutes of frames
        m.Update(dt, 0.f);
        elapsed += dt;
    }
    const double frac = elapsed - std::floor(elapsed);
    EXPECT_NEAR(x, frac, 1e-5);
    EXPECT_EQ(t.CompletedLoops(), static_cast<int>(std::floor(elapsed)));
    // Duration counts the loops unless false is passed, which gives the length of a single one.
    EXPECT_TRUE(std::isinf(t.Duration()));
    EXPECT_EQ(t.Duration(false), 1.f);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
    // The name is captured by value because the callbacks run after this call has returned and its
    // parameter is gone.
    const auto make = [&](const std::string& name) {
        return FloatTo(10.f, 1.f)
            .OnComplete([&, name] { log.push_back(name + ":complete"); })
            .OnKill([&, name] { log.push_back(name + ":kill"); });
    };
    Tween a = make("a");
    m.Update(0.5f, 0.f);
    const float mid = x;
    // A plain Kill leaves x where it is and skips OnComplete.
    a.Kill();
    EXPECT_EQ(log, std::vector<std::string>{"a:kill"});
    EXPECT_EQ(x, mid);
    EXPECT_FALSE(a.IsActive());

    log.clear();
    Tween b = make("b");
    m.Update(0.25f, 0.f);
    // With true the value goes to its end first, and OnComplete runs before OnKill.
    b.Kill(true);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(log, (std::vector<std::string>{"b:complete", "b:kill"}));

    // An infinite loop cannot be completed, only killed.
    log.clear();
    // Needed for the last check: x is at 10 from the previous kill, and a tween starting there
    // would not be below 10. From 0 it has reached 7.5 when killed.
    x = 0.f;
    Tween c = make("c").SetLoops(-1);
    m.Update(0.5f, 0.f);
    c.Kill(true);
    EXPECT_EQ(log, std::vector<std::string>{"c:kill"});
    EXPECT_LT(x, 10.f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsTheCallbacksOnce) {
    Tween t = FloatTo(4.f, 2.f)
                  .SetLoops(3, LoopType::Yoyo)
                  .SetDelay(1.f)
                  .OnStart([&] { log.push_back("start"); })
                  .OnStepComplete([&] { log.push_back("step"); })
                  .OnComplete([&] { log.push_back("complete"); })
                  .OnKill([&] { log.push_back("kill"); });
    // Called before any Update, with the delay still pending. OnStart still comes first, and the
    // skipped loops are reported as one step, not three.
    t.Complete();
    EXPECT_EQ(x, 4.f);  // three yoyo loops end at the end value
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step", "complete", "kill"}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = FloatTo(1.f, 1.f).SetEase(Ease::Linear);
    m.Update(0.25f, 0.f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    // A whole second passes, which would have completed the tween had it not been paused.
    Run(0.25f, 4);
    EXPECT_NEAR(x, 0.25f, 1e-6f);
    t.Play();
    m.Update(0.25f, 0.f);
    EXPECT_NEAR(x, 0.5f, 1e-6f);
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenForItsHolder) {
    int completes = 0;
    Tween t =
        FloatTo(2.f, 1.f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
    // The extra half second is dropped: Elapsed stays at the duration, and the kept tween counts
    // as complete and not playing.
    m.Update(1.5f, 0.f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(t.Elapsed(), 1.f);

    x = 7.f;  // the restart goes back to the start read the first time, not to 7
    t.Restart();
    EXPECT_EQ(x, 0.f);
    // Half of the way from 0 to 2 again, so the first start value is reused.
    m.Update(0.5f, 0.f);
    EXPECT_NEAR(x, 1.f, 1e-6f);
    m.Update(0.5f, 0.f);
    EXPECT_EQ(completes, 2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextUpdate) {
    int completes = 0;
    // Without duration the loops take no time, and the tween completes once rather than once for
    // each loop.
    FloatTo(3.f, 0.f).SetLoops(2).OnComplete([&] { ++completes; });
    EXPECT_EQ(x, 0.f);
    m.Update(0.f, 0.f);
    EXPECT_EQ(x, 3.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, GameAndRealClocksAndTimeScale) {
    float game = 0.f;
    float real = 0.f;
    // No SetUpdate here, so this tween follows the first argument of Update.
    m.To([&] { return game; }, [&](float v) { game = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    m.To([&] { return real; }, [&](float v) { real = v; }, 1.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    m.Update(0.f, 0.5f);  // game clock stopped
    EXPECT_EQ(game, 0.f);
    EXPECT_NEAR(real, 0.5f, 1e-6f);
    m.Update(0.25f, 0.f);
    EXPECT_NEAR(game, 0.25f, 1e-6f);
    EXPECT_NEAR(real, 0.5f, 1e-6f);
    m.SetTimeScale(0.5f);
    // The scale applies to both clocks: each gains 0.5 * 0.5 = 0.25.
    m.Update(0.5f, 0.5f);
    EXPECT_NEAR(game, 0.5f, 1e-6f);
    EXPECT_NEAR(real, 0.75f, 1e-6f);
    // A negative scale is clamped to 0, so time cannot run backwards.
    m.SetTimeScale(-3.f);
    EXPECT_EQ(m.TimeScale(), 0.f);
    // The scale has to leave 0 again, or it would hide whatever the bad deltas below do.
    m.SetTimeScale(1.f);
    m.Update(-1.f, std::nanf(""));  // bad deltas count as zero
    EXPECT_NEAR(game, 0.5f, 1e-6f);
    EXPECT_NEAR(real, 0.75f, 1e-6f);
}

TEST_F(TweenTest, StaleHandleCannotTouchAReusedSlot) {
    Tween old = FloatTo(1.f, 1.f);
    old.Kill();
    // Created right after the kill, so it may take the place the old tween held; the old handle
    // must not match it.
    float y = 0.f;
    Tween fresh = m.To([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    EXPECT_FALSE(old == fresh);
    EXPECT_FALSE(old.IsActive());
    // Each of these would show if it reached the new tween: it would be paused, be off the linear
    // 0.5, have an endless duration, or be gone.
    old.Pause();
    old.SetEase(Ease::InExpo);
    old.SetLoops(-1);
    old.Kill(true);
    EXPECT_TRUE(fresh.IsPlaying());
    m.Update(0.5f, 0.f);
    EXPECT_NEAR(y, 0.5f, 1e-6f);
    EXPECT_EQ(fresh.Duration(), 1.f);
    // A default handle is harmless too.
    Tween none;
    none.Kill();
    none.Restart();
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Elapsed(), 0.f);
}

TEST_F(TweenTest, ExpiredLinkKillsSilently) {
    auto owner = std::make_shared<int>(1);
    int writes = 0;
    // The link does not keep the owner alive, so resetting the test's pointer is enough to expire
    // it.
    Tween t = m.To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f)
                  .SetLink(owner)
                  .OnComplete([&] { log.push_back("complete"); })
                  .OnKill([&] { log.push_back("kill"); });
    m.Update(0.25f, 0.f);
    EXPECT_EQ(writes, 1);
    owner.reset();
    // The link is checked before the setter runs, so nothing is written to an object that is gone,
    // and neither OnKill nor OnComplete is called.
    m.Update(0.25f, 0.f);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(t.IsActive());

    // Completing a tween whose link has gone does not touch the object either.
    auto other = std::make_shared<int>(2);
    Tween u = m.To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f).SetLink(other);
    other.reset();
    // Even a kill with completion must skip the final write here.
    u.Kill(true);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillCreateAndPauseDuringUpdate) {
    // Kills itself from its own update callback: no further writes, OnKill once.
    int writes = 0;
    int kills = 0;
    // Declared before it is assigned so that the callback can capture it by reference; it holds
    // the handle by the time an Update runs the callback.
    Tween self;
    self = m.To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f)
               .OnUpdate([&] {
                   if (writes == 2)
                       self.Kill();
               })
               .OnKill([&] { ++kills; })
               .OnComplete([&] { log.push_back("self complete"); });

    // Kills another tween that comes later in the same Update.
    float victim = 0.f;
    Tween later;
    // Created before its victim, so it comes earlier in the same Update and kills the victim
    // before the first write.
    m.DelayedCall(0.1f, [&] { later.Kill(); });
    later = m.To([&] { return victim; }, [&](float v) { victim = v; }, 1.f, 1.f);

    // Creates a tween while updating: it waits for the next Update.
    float born = 0.f;
    Tween child;
    m.DelayedCall(0.1f, [&] {
        child =
            m.To([&] { return born; }, [&](float v) { born = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    });

    m.Update(0.2f, 0.f);
    EXPECT_EQ(victim, 0.f);
    EXPECT_FALSE(later.IsActive());
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(born, 0.f);
    // The new tween gets this full step and nothing of the one it was created in, hence 0.2.
    m.Update(0.2f, 0.f);
    EXPECT_NEAR(born, 0.2f, 1e-6f);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(kills, 1);
    // Two more seconds, more than the killed tween had left, to catch a late write or completion.
    Run(0.5f, 4);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, CallbackMayReplaceItselfAndRestartItsTween) {
    int rounds = 0;
    // Kept after completing, so the callback still has a tween to restart.
    Tween t = FloatTo(1.f, 0.5f).SetAutoKill(false);
    // The callback keeps its own copy of the handle and uses it again after replacing itself. The
    // running callable must therefore stay alive until it returns, although a new one has been
    // set.
    t.OnComplete([&, t]() mutable {
        ++rounds;
        t.OnComplete([&] { log.push_back("second"); });
        t.Restart();
    });
    m.Update(0.5f, 0.f);
    EXPECT_EQ(rounds, 1);
    EXPECT_FALSE(t.IsComplete());
    // The second round ends in the new callback, so rounds stays at 1.
    m.Update(0.5f, 0.f);
    EXPECT_EQ(log, std::vector<std::string>{"second"});
    EXPECT_EQ(rounds, 1);
}

TEST_F(TweenTest, PausingItselfBetweenLoopsStopsAtTheLoopBoundary) {
    Tween t;
    bool paused = false;
    t = FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetLoops(5).OnStepComplete([&] {
        if (!paused)
            t.Pause();
        paused = true;
    });
    // The step covers two loops and a half, but the pause in the first step callback stops it at t
    // = 1 and leaves 1.5 seconds over.
    m.Update(2.5f, 0.f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    EXPECT_EQ(x, 1.f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    m.Update(0.f, 0.f);  // the rest of the frame was kept
    // The kept 1.5 seconds finish the second loop and reach the middle of the third, though this
    // update passes no time.
    EXPECT_EQ(t.CompletedLoops(), 2);
    EXPECT_NEAR(x, 0.5f, 1e-6f);
}

TEST_F(TweenTest, NestedUpdateIsIgnored) {
    int calls = 0;
    m.DelayedCall(0.f, [&] {
        ++calls;
        // If this nested call counted, the tween below would get another full second and end at 1
        // instead of 0.5.
        m.Update(1.f, 1.f);
    });
    FloatTo(1.f, 1.f).SetEase(Ease::Linear);
    m.Update(0.5f, 0.f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(x, 0.5f, 1e-6f);
}

// Adds two objects whose addresses act as targets; their values are not read.
class ByTargetTest : public TweenTest {
protected:
    int a = 0;
    int b = 0;
};

TEST_F(ByTargetTest, PausePlayKillAndCompleteByTarget) {
    float y = 0.f;
    bool called = false;
    Tween ta = FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetTarget(&a);
    // A delayed call can have a target like any tween, so it is counted, paused and killed along
    // with the tween on the same target.
    m.DelayedCall(0.5f, [&] { called = true; }).SetTarget(&a);
    m.To([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f).SetEase(Ease::Linear).SetTarget(&b);

    EXPECT_TRUE(m.IsTweening(&a));
    EXPECT_EQ(m.CountByTarget(&a), 2);
    EXPECT_EQ(m.CountByTarget(&b), 1);
    EXPECT_FALSE(m.IsTweening(nullptr));

    EXPECT_EQ(m.PauseByTarget(&a), 2);
    EXPECT_TRUE(m.IsTweening(&a));
    // The second argument asks for tweens that are playing, so paused ones no longer count.
    EXPECT_FALSE(m.IsTweening(&a, true));
    // Goes past the 0.5 second delay, so the call would have run had it not been paused.
    m.Update(0.75f, 0.f);
    EXPECT_EQ(x, 0.f);
    EXPECT_FALSE(called);
    EXPECT_NEAR(y, 0.75f, 1e-6f);

    EXPECT_EQ(m.PlayByTarget(&a), 2);
    m.Update(0.25f, 0.f);
    EXPECT_NEAR(x, 0.25f, 1e-6f);

    // Without completing: the delayed call never runs and the value stays.
    EXPECT_EQ(m.KillByTarget(&a), 2);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(m.IsTweening(&a));
    // Long enough for both killed entries to have finished.
    m.Update(1.f, 0.f);
    EXPECT_FALSE(called);
    EXPECT_NEAR(x, 0.25f, 1e-6f);
}

TEST_F(ByTargetTest, KillByTargetWithCompleteRunsWhatWasPending) {
    bool called = false;
    FloatTo(6.f, 1.f).SetTarget(&a).OnComplete([&] { log.push_back("complete"); });
    m.DelayedCall(5.f, [&] { called = true; }).SetTarget(&a);
    Tween kept = FloatTo(1.f, 1.f).SetTarget(&b);
    // Completing runs the delayed call now, almost five seconds early. The tween on the other
    // target is left alone.
    EXPECT_EQ(m.KillByTarget(&a, true), 2);
    EXPECT_EQ(x, 6.f);
    EXPECT_TRUE(called);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
    EXPECT_TRUE(kept.IsActive());

    EXPECT_EQ(m.CompleteByTarget(&b), 1);
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(x, 1.f);
    // Completing has already killed the tween, so a second call finds nothing.
    EXPECT_EQ(m.CompleteByTarget(&b), 0);

    Tween byId = FloatTo(2.f, 1.f).SetId(7);
    Tween otherId = FloatTo(2.f, 1.f).SetId(8);
    EXPECT_EQ(m.KillById(7), 1);
    EXPECT_FALSE(byId.IsActive());
    EXPECT_TRUE(otherId.IsActive());
}

TEST_F(ByTargetTest, KillByTargetFromInsideACallbackOfThatTarget) {
    int kills = 0;
    // Kills its own tween while that tween is being updated, plus the one after it. Two kills in
    // total mean that neither OnKill ran twice.
    FloatTo(1.f, 1.f).SetTarget(&a).OnUpdate([&] { m.KillByTarget(&a); }).OnKill([&] { ++kills; });
    FloatTo(1.f, 1.f).SetTarget(&a).OnKill([&] { ++kills; });
    m.Update(0.1f, 0.f);
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(m.ActiveCount(), 0);
}

// Uses no fixture because the manager under test is one shared instance, the same on every call.
TEST(TweensTest, GlobalInstanceAndClear) {
    TweenManager& g = Tweens();
    EXPECT_EQ(&g, &Tweens());
    int calls = 0;
    Tween t = g.DelayedCall(0.f, [&] { ++calls; }).OnKill([&] { ++calls; });
    // Clear drops the tween without calling OnKill, and the pending call does not run later. As
    // the instance outlives this test, a leftover callback would refer to a local that is gone.
    g.Clear();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(g.ActiveCount(), 0);
    g.Update(1.f, 1.f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine
