/*
 * Checks how sequences of tweens are built, played, looped, nested and ended by a TweenManager.
 * The fixture's setters write its floats x and y, so a test lays out a timeline with MoveX and
 * MoveY, steps it with Run and reads where the values stand. Run also counts frames, and Note puts
 * that count in the log, which ties a callback to the Update that ran it. Building has to come
 * before the first Update, because a started sequence takes no more children.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

class SequenceTest : public testing::Test {
protected:
    // Linear ease replaces the default so that mid-way values can be worked out by hand: from 0 to
    // 1 over one second, x is 0.25 at t = 0.25.
    Tween MoveX(float end, float duration) {
        return m.To([this] { return x; }, [this](float v) { x = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    Tween MoveY(float end, float duration) {
        return m.To([this] { return y; }, [this](float v) { y = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(now)); }
    void Run(float dt, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the update, so a callback run inside it logs its own frame; the first
            // frame is 1.
            now += 1;
            m.Update(dt, dt);
        }
    }

    TweenManager m;
    float x = 0.f;
    float y = 0.f;
    int now = 0;  // frame number, for the log
    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackTimings) {
    // The first move fills 0 to 1 and the joined one 0 to 0.5, so Join adds no length. The
    // interval runs to 1.5, where the callback sits, and the last move ends at 2.5.
    Tween seq = m.Sequence()
                    .Append(MoveX(1.f, 1.f))
                    .Join(MoveY(2.f, 0.5f))
                    .AppendInterval(0.5f)
                    .AppendCallback([&] { Note("cb"); })
                    .Append(MoveX(0.f, 1.f))
                    .InsertCallback(0.f, [&] { Note("first"); })
                    .OnComplete([&] { Note("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    EXPECT_TRUE(log.empty());  // never inside the building calls

    Run(0.25f, 2);  // t = 0.5
    EXPECT_EQ(log, std::vector<std::string>{"first@1"});
    EXPECT_NEAR(x, 0.5f, 1e-5f);
    EXPECT_EQ(y, 2.f);
    Run(0.25f, 2);  // t = 1.0: first move done, interval begins
    EXPECT_EQ(x, 1.f);
    Run(0.25f, 1);  // t = 1.25: still in the interval
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(log.size(), 1u);
    Run(0.25f, 1);  // t = 1.5: the callback, and the second move starts from 1
    // Six frames of 0.25 make 1.5, the callback's place on the timeline.
    EXPECT_EQ(log.back(), "cb@6");
    EXPECT_EQ(x, 1.f);
    Run(0.25f, 2);  // t = 2.0
    EXPECT_NEAR(x, 0.5f, 1e-5f);
    Run(0.25f, 2);  // t = 2.5
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(log.back(), "done@10");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, InsertAndPrependPlaceTweensOnTheTimeline) {
    // Insert puts the move at 1 to 2, then the prepended interval shifts it to 1.5 to 2.5. At t =
    // 2.0 it is half way, so x is 2.
    Tween seq = m.Sequence().Insert(1.f, MoveX(4.f, 1.f)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    Run(0.5f, 3);  // t = 1.5: the move has just begun
    EXPECT_EQ(x, 0.f);
    Run(0.5f, 1);
    EXPECT_NEAR(x, 2.f, 1e-5f);
    Run(0.5f, 1);
    EXPECT_EQ(x, 4.f);
}

TEST_F(SequenceTest, RestartLoopsReplayChildrenAndCallbacks) {
    int calls = 0;
    int steps = 0;
    m.Sequence()
        .Append(MoveX(2.f, 1.f))
        .AppendCallback([&] { ++calls; })
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; });
    Run(0.5f, 3);  // into the second loop: the move restarts from 0
    EXPECT_NEAR(x, 1.f, 1e-5f);
    EXPECT_EQ(calls, 1);
    // t = 3.0. The callback sits at the very end of the loop, so the last loop must still run it
    // before the sequence completes.
    Run(0.5f, 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(x, 2.f);
}

TEST_F(SequenceTest, YoyoLoopPlaysTheTimelineBackwards) {
    // Two loops of two seconds: forward until t = 2, then back until t = 4. The second move is
    // undone first, and x stays at 2 until t = 3.
    Tween seq =
        m.Sequence().Append(MoveX(2.f, 1.f)).Append(MoveY(4.f, 1.f)).SetLoops(2, LoopType::Yoyo);
    Run(0.5f, 4);  // end of the forward loop
    EXPECT_EQ(x, 2.f);
    EXPECT_EQ(y, 4.f);
    Run(0.5f, 1);  // half way back through the second move
    EXPECT_EQ(x, 2.f);
    EXPECT_NEAR(y, 2.f, 1e-5f);
    Run(0.5f, 3);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 0.f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillingASequenceKillsItsChildren) {
    // The child stays counted as an active tween of its own after nesting, hence a count of 2.
    Tween child = MoveX(1.f, 1.f);
    Tween seq = m.Sequence().Append(child);
    EXPECT_EQ(m.ActiveCount(), 2);
    Run(0.25f, 1);
    const float held = x;
    seq.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(m.ActiveCount(), 0);
    // Enough time to finish the move, so a child still being driven would change x.
    Run(0.25f, 4);
    EXPECT_EQ(x, held);
}

TEST_F(SequenceTest, CompleteSkipsInternalCallbacksUnlessAsked) {
    for (bool withCallbacks : {false, true}) {
        SCOPED_TRACE(withCallbacks);
        // The getters read their start from these fields, so the second pass must not begin at the
        // first one's end values.
        x = y = 0.f;
        int internal = 0;
        int childDone = 0;
        Tween seq = m.Sequence()
                        .Append(MoveX(3.f, 1.f).OnComplete([&] { ++childDone; }))
                        .AppendCallback([&] { ++internal; })
                        .Append(MoveY(5.f, 1.f));
        // Stops at t = 0.25, with the callback and the second move still pending. Complete must
        // bring both moves to their ends and run the child's own OnComplete either way; the flag
        // decides only about the sequence's callback.
        Run(0.25f, 1);
        seq.Complete(withCallbacks);
        EXPECT_EQ(x, 3.f);
        EXPECT_EQ(y, 5.f);
        EXPECT_EQ(childDone, 1);
        EXPECT_EQ(internal, withCallbacks ? 1 : 0);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(SequenceTest, ChildrenAreDrivenOnlyByTheirSequence) {
    // Its address serves as the key for the target lookups; the value is not used.
    int target = 0;
    Tween child = MoveX(1.f, 1.f).SetTarget(&target);
    Tween seq = m.Sequence().Append(child);
    // Once nested, the child ignores its own handle and the lookups by target. Otherwise a gap
    // could be torn in the parent's timeline.
    child.Kill();
    child.Pause();
    EXPECT_EQ(m.KillByTarget(&target), 0);
    EXPECT_FALSE(m.IsTweening(&target));
    EXPECT_TRUE(child.IsActive());
    Run(0.5f, 2);
    EXPECT_EQ(x, 1.f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RefusesTweensThatCannotBeNested) {
    Tween running = MoveX(1.f, 1.f);
    // One short step starts the tween, which is what makes Append refuse it. A refused tween adds
    // no length, so the duration stays 0.
    Run(0.1f, 1);
    Tween seq = m.Sequence().Append(running);  // already started
    EXPECT_EQ(seq.Duration(), 0.f);
    seq.Append(seq);  // itself
    Tween dead = MoveY(1.f, 1.f);
    dead.Kill();
    seq.Append(dead);
    EXPECT_EQ(seq.Duration(), 0.f);

    Tween other = m.Sequence().Append(MoveY(1.f, 2.f));
    // Starts the sequence, so the next Append is refused and the duration stays 2 rather than 3.
    Run(0.1f, 1);
    other.Append(MoveY(0.f, 1.f));  // started sequences are closed
    EXPECT_FLOAT_EQ(other.Duration(), 2.f);
}

TEST_F(SequenceTest, EmptyAndCallbackOnlySequencesCompleteOnTheNextUpdate) {
    bool called = false;
    bool done = false;
    m.Sequence().AppendCallback([&] { called = true; }).OnComplete([&] { done = true; });
    EXPECT_FALSE(called);
    // A zero step is enough: time 0 is already the end of a sequence without length.
    m.Update(0.f, 0.f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, NestedSequenceAndDelayedStart) {
    Tween inner = m.Sequence().Append(MoveX(1.f, 1.f)).Append(MoveY(1.f, 1.f));
    // The inner sequence lasts 2, so the outer one lasts 0.5 + 2. Its start delay is not part of
    // Duration.
    Tween outer = m.Sequence().AppendInterval(0.5f).Append(inner).SetDelay(0.5f);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
    Run(0.5f, 3);  // delay, interval, then half of the first inner move
    EXPECT_NEAR(x, 0.5f, 1e-5f);
    // Total time 3.0, which is the 0.5 delay plus the full 2.5.
    Run(0.5f, 3);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 1.f);
    EXPECT_FALSE(outer.IsActive());
}

// Repeated calls counted in real time and kept after completing, as the
// framework's counted timer builds them: calls at 0, d, 2d, then a finish at 3d.
TEST_F(SequenceTest, CountedRealTimeTimerIsKeptAndReplays) {
    std::vector<std::string> calls;
    const float d = 0.5f;
    // SetUpdate(true) puts the sequence on the second argument of Update. Callbacks can be added
    // over several statements because nothing starts before the first Update.
    Tween timer = m.Sequence().SetUpdate(true).SetAutoKill(false);
    for (int i = 0; i < 3; ++i)
        timer.InsertCallback(d * i, [&, i] { calls.push_back("tick" + std::to_string(i)); });
    timer.InsertCallback(d * 3, [&] { calls.push_back("finish"); });
    EXPECT_TRUE(calls.empty());
    m.Update(5.f, 0.f);  // starts, but the game clock does not move it
    EXPECT_EQ(calls, std::vector<std::string>{"tick0"});
    m.Update(0.f, 0.75f);
    EXPECT_EQ(calls.size(), 2u);
    // Timer time goes from 0.75 to 1.5, passing 1.0 and reaching 1.5, so one Update runs two
    // callbacks in timeline order.
    m.Update(0.f, 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick0", "tick1", "tick2", "finish"}));
    EXPECT_TRUE(timer.IsActive());
    EXPECT_TRUE(timer.IsComplete());
    // Restart itself runs no callback; the one at time 0 comes with the next Update, making 4 + 1
    // calls.
    timer.Restart();
    m.Update(0.f, 0.f);
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls.back(), "tick0");
}

TEST_F(SequenceTest, PausedSequenceHoldsItsChildren) {
    Tween seq = m.Sequence().Append(MoveX(1.f, 1.f));
    Run(0.25f, 1);
    seq.Pause();
    // Three more quarters would have finished the move; after Play it goes on from 0.25 without
    // making up the paused time.
    Run(0.25f, 3);
    EXPECT_NEAR(x, 0.25f, 1e-5f);
    seq.Play();
    Run(0.25f, 1);
    EXPECT_NEAR(x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
