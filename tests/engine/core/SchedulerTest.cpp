/*
 * Checks the shared Scheduler: when calls run, in what order, and how they are cancelled, either
 * by handle or by owner and name. A frame of the fixture lasts 0.1 s, and calls run as frames
 * advance, not inside Schedule. The callbacks write to locals of the test by reference.
 */
#include "engine/core/Scheduler.h"

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

using engine::Scheduler;
using engine::TimeBase;

class SchedulerTest : public testsupport::CoreFixture {};

TEST_F(SchedulerTest, RunsInDueOrderAndNeverInsideTheSchedulingCall) {
    std::vector<std::string> calls;
    auto& s = Scheduler::Main();
    s.Schedule(1.0f, [&] { calls.push_back("1.0"); });
    s.Schedule(0.5f, [&] { calls.push_back("0.5"); });
    s.Schedule(0.0f, [&] { calls.push_back("0.0"); });
    s.Schedule(0.5f, [&] { calls.push_back("0.5b"); });
    EXPECT_TRUE(calls.empty());
    Frames(1);
    // The zero-delay call waits for the first frame, at 0.1 s, where nothing else is due yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"0.0"}));
    Seconds(1.0);
    // Calls due at the same time run in the order they were scheduled, hence "0.5" before "0.5b".
    EXPECT_EQ(calls, (std::vector<std::string>{"0.0", "0.5", "0.5b", "1.0"}));
}

TEST_F(SchedulerTest, CancelledAndStaleHandlesDoNothing) {
    int a = 0, b = 0;
    auto& s = Scheduler::Main();
    engine::ScheduledCall first = s.Schedule(0.2f, [&] { ++a; });
    EXPECT_TRUE(first.IsPending());
    first.Cancel();
    EXPECT_FALSE(first.IsPending());
    // The freed slot is reused; the old handle must not reach the new call.
    engine::ScheduledCall second = s.Schedule(0.2f, [&] { ++b; });
    first.Cancel();
    EXPECT_TRUE(second.IsPending());
    Seconds(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(second.IsPending());
}

TEST_F(SchedulerTest, CancelByOwnerAndNameThenScheduleAgain) {
    int walls = 0, boxes = 0;
    int owner = 0;
    auto& s = Scheduler::Main();
    s.Schedule(
        1.0f, [&] { ++walls; }, TimeBase::Game, &owner, "TimerWall");
    s.Schedule(
        1.0f, [&] { ++boxes; }, TimeBase::Game, &owner, "TimerBox");
    Seconds(0.5);
    s.Cancel(&owner, "TimerWall");
    EXPECT_FALSE(s.IsPending(&owner, "TimerWall"));
    EXPECT_TRUE(s.IsPending(&owner, "TimerBox"));
    // Scheduled again at 0.5 s, the wall call is due at 1.5 s and the box call still at 1.0 s. At
    // 1.2 s just the box has run; at 1.7 s the wall has too.
    s.Schedule(
        1.0f, [&] { ++walls; }, TimeBase::Game, &owner, "TimerWall");
    Seconds(0.7);
    EXPECT_EQ(walls, 0);
    EXPECT_EQ(boxes, 1);
    Seconds(0.5);
    EXPECT_EQ(walls, 1);
}

TEST_F(SchedulerTest, RealTimeCallsIgnoreTheTimeScale) {
    int game = 0, real = 0;
    engine::Time::SetTimeScale(0.5f);
    Scheduler::Main().Schedule(
        1.0f, [&] { ++game; }, TimeBase::Game);
    Scheduler::Main().Schedule(
        1.0f, [&] { ++real; }, TimeBase::Real);
    Frames(11);  // 1.1 s real, 0.55 s game
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    // That makes 21 frames: 2.1 s real and 1.05 s game, just past the game call's due time.
    Frames(10);
    EXPECT_EQ(game, 1);
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsCadenceUntilCancelled) {
    std::vector<double> at;
    auto call = Scheduler::Main().ScheduleRepeating(
        0.0f, 0.25f, [&] { at.push_back(engine::Time::GameTime()); });
    Seconds(1.0);
    call.Cancel();
    Seconds(1.0);
    ASSERT_EQ(at.size(), 5u);
    // Due times step by 0.25 from the first due time, not from the frame that ran the call: 0,
    // 0.25, 0.5, 0.75 and 1.0 land on frames 0.1, 0.3, 0.5, 0.8 and 1.0. Counting from the actual
    // run would put the second call at 0.4.
    EXPECT_NEAR(at[0], 0.1, 1e-6);
    EXPECT_NEAR(at[1], 0.3, 1e-6);
    EXPECT_NEAR(at[2], 0.5, 1e-6);
    EXPECT_NEAR(at[3], 0.8, 1e-6);
}

TEST_F(SchedulerTest, ACallMayScheduleAndCancelOthers) {
    int later = 0;
    // Declared first so that the callback can capture it, and filled in below before any frame
    // runs. Both calls are due on the same frame, so the cancel has to take effect within that
    // pass, while the nested zero-delay call waits for the next frame.
    engine::ScheduledCall victim;
    Scheduler::Main().Schedule(0.1f, [&] {
        victim.Cancel();
        Scheduler::Main().Schedule(0.f, [&] { ++later; });
    });
    victim = Scheduler::Main().Schedule(0.1f, [&] { later += 100; });
    Frames(1);
    EXPECT_EQ(later, 0);
    Frames(1);
    EXPECT_EQ(later, 1);
}

}  // namespace
