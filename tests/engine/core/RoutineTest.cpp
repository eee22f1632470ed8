#include "engine/core/Routine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "support/EngineFixture.h"

namespace {

using engine::Routine;
using engine::RoutineRunner;

class RoutineTest : public testsupport::CoreFixture {};

// The name is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary would dangle after the first wait.
Routine Record(std::vector<std::string>& log, std::string name, float wait) {
    log.push_back(name + " start");
    co_await engine::Wait(wait);
    log.push_back(name + " done");
}

TEST_F(RoutineTest, RunsToTheFirstWaitWhenStartedAndResumesInTimeOrder) {
    std::vector<std::string> log;
    RoutineRunner::Main().Start(Record(log, "long", 1.0f));
    RoutineRunner::Main().Start(Record(log, "short", 0.5f));
    EXPECT_EQ(log, (std::vector<std::string>{"long start", "short start"}));
    Seconds(1.0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"long start", "short start", "short done", "long done"}));
    EXPECT_EQ(RoutineRunner::Main().Count(), 0u);
}

TEST_F(RoutineTest, ZeroWaitResumesOnALaterFrame) {
    std::vector<std::string> log;
    RoutineRunner::Main().Start(Record(log, "zero", 0.f));
    EXPECT_EQ(log.size(), 1u);
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
}

// It has no end of its own, so it runs until the runner destroys it.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

TEST_F(RoutineTest, StopDestroysTheRoutineAndStaleIdsAreNotRunning) {
    int ticks = 0;
    auto id = RoutineRunner::Main().Start(Forever(ticks));
    Frames(3);
    // One tick comes from Start itself and three from the frames.
    EXPECT_EQ(ticks, 4);
    RoutineRunner::Main().Stop(id);
    EXPECT_FALSE(RoutineRunner::Main().IsRunning(id));
    Frames(3);
    EXPECT_EQ(ticks, 4);
    int other = 0;
    auto id2 = RoutineRunner::Main().Start(Forever(other));
    // The slot is reused while the old id stays dead, so an id must carry more than its slot to
    // tell the two routines apart.
    EXPECT_EQ(id2.slot, id.slot);
    EXPECT_FALSE(RoutineRunner::Main().IsRunning(id));
    EXPECT_TRUE(RoutineRunner::Main().IsRunning(id2));
}

TEST_F(RoutineTest, ADefaultIdNamesNoRoutine) {
    RoutineRunner runner;
    int ticks = 0;
    const engine::RoutineId first = runner.Start(Forever(ticks));
    EXPECT_FALSE(runner.IsRunning(engine::RoutineId{}));
    runner.Stop(engine::RoutineId{});
    EXPECT_TRUE(runner.IsRunning(first));
    EXPECT_EQ(runner.Count(), 1u);
}

// Takes a pointer because the id is not known until Start returns; the first wait gives the caller
// time to store it. Stopping a routine from inside does not cut it off at once: it runs on to its
// next co_await, so the first increment happens and the second does not.
Routine StopsItself(engine::RoutineId* self, int& after) {
    co_await engine::NextFrame();
    RoutineRunner::Main().Stop(*self);
    ++after;
    co_await engine::NextFrame();
    ++after;
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    int after = 0;
    engine::RoutineId id;
    id = RoutineRunner::Main().Start(StopsItself(&id, after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(RoutineRunner::Main().Count(), 0u);
}

TEST_F(RoutineTest, StopAllByOwnerLeavesOthers) {
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    RoutineRunner::Main().Start(Forever(a), &ownerA);
    RoutineRunner::Main().Start(Forever(b), &ownerB);
    RoutineRunner::Main().StopAll(&ownerA);
    Frames(2);
    // The stopped routine ticked once inside Start; the other adds two frames to that, giving 3.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

Routine Throws(int& reached) {
    ++reached;
    co_await engine::NextFrame();
    throw std::runtime_error("broken step");
}

TEST_F(RoutineTest, AThrowingRoutineEndsQuietly) {
    int reached = 0;
    std::vector<std::string> errors;
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error)
            errors.emplace_back(text);
    });
    RoutineRunner::Main().Start(Throws(reached));
    Frames(2);
    // The sink refers to the local errors vector, so it is removed before a failing assertion can
    // leave the test.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(RoutineRunner::Main().Count(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken step"), std::string::npos);
}

// The flag is held by reference and read again at each check, so a change made after Start is
// seen.
Routine UntilFlag(bool& flag, int& done) {
    co_await engine::WaitUntil([&] { return flag; });
    ++done;
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    int done = 0;
    RoutineRunner::Main().Start(UntilFlag(flag, done));
    Frames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(done, 1);
}

// Slots are reused in the order routines end, and a routine waiting on a reply ends when the
// reply comes: routines due on the same frame still resume in the order they were started,
// whichever reply came first.
TEST_F(RoutineTest, RoutinesDueTogetherResumeInTheOrderTheyWereStarted) {
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "replies in order" : "replies reversed");
        bool replyA = false;
        bool replyB = false;
        int done = 0;
        RoutineRunner::Main().Start(UntilFlag(replyA, done));
        RoutineRunner::Main().Start(UntilFlag(replyB, done));
        (inOrder ? replyA : replyB) = true;
        Frames(1);
        (inOrder ? replyB : replyA) = true;
        Frames(1);
        ASSERT_EQ(done, 2);
        std::vector<std::string> log;
        // In the reversed pass the second waiter ends first, so these two may get slots in the
        // opposite order to their starts. Resuming by slot number would then log "second done"
        // before "first done".
        RoutineRunner::Main().Start(Record(log, "first", 0.5f));
        RoutineRunner::Main().Start(Record(log, "second", 0.5f));
        Seconds(1.0);
        EXPECT_EQ(log, (std::vector<std::string>{"first start", "second start", "first done",
                                                 "second done"}));
    }
}

}  // namespace
