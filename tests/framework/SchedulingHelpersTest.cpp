#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/GameTool.h"
#include "framework/Singleton.h"
#include "framework/SingletonNormal.h"
#include "framework/WaitToDoSomething.h"
#include "support/GameFixture.h"

namespace {

using arcade::DoTweenTimerTool;
using arcade::WaitToDoSomething;

class SchedulingHelpersTest : public testsupport::GameFixture {};

TEST_F(SchedulingHelpersTest, WaitsRunInTimeOrderNeverDuringTheCall) {
    std::vector<std::string> order;
    auto* wait = WaitToDoSomething::Instance();
    // Waits are queued longest first, so the expected order can come only from their delays, not
    // from the order of the calls. Even the zero delay must wait for a later frame.
    wait->WaitForTimeToDo(1.0f, [&] { order.push_back("1.0"); });
    wait->WaitForTimeToDo(0.5f, [&] { order.push_back("0.5"); });
    wait->WaitForTimeToDo(0.f, [&] { order.push_back("0"); });
    // An empty callback is accepted and must not stop the other waits from running.
    wait->WaitForTimeToDo(0.2f, nullptr);
    EXPECT_TRUE(order.empty());
    Seconds(1.05);
    EXPECT_EQ(order, (std::vector<std::string>{"0", "0.5", "1.0"}));
}

TEST_F(SchedulingHelpersTest, WaitObjectIsOnePersistentSingleton) {
    engine::SceneManager::Register(0, "A", [] {});
    engine::SceneManager::Register(1, "B", [] {});
    engine::SceneManager::LoadSceneNow(0);
    auto* first = WaitToDoSomething::Instance();
    EXPECT_EQ(first->gameObject()->name(), "WaitToDoSomething");
    EXPECT_EQ(WaitToDoSomething::Instance(), first);
    int fired = 0;
    first->WaitForTimeToDo(0.5f, [&] { ++fired; });
    // Loading the second scene replaces the first, in which the wait object was created, while its
    // 0.5 second wait is still pending.
    engine::SceneManager::LoadSceneNow(1);
    EXPECT_EQ(WaitToDoSomething::Instance(), first);
    Seconds(0.6);
    EXPECT_EQ(fired, 1);  // pending waits survive the scene change
}

TEST_F(SchedulingHelpersTest, SingleShotTimerCallsOnceAfterItsDelay) {
    int calls = 0;
    // Without a finish callback, the closing 0 still gives one call after the delay. With a finish
    // callback, as in the next test, 0 is a count and means no calls.
    DoTweenTimerTool::DoTweenTimer(
        0.5f, [&] { ++calls; }, 0);
    Seconds(0.35);
    EXPECT_EQ(calls, 0);
    Seconds(2.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulingHelpersTest, CountedTimerCallsAtEachIntervalThenFinishes) {
    std::vector<double> at;
    double finishAt = -1;
    const double t0 = engine::Time::RealTime();
    DoTweenTimerTool::DoTweenTimer(
        0.5f, [&] { at.push_back(engine::Time::RealTime() - t0); }, 3,
        [&] { finishAt = engine::Time::RealTime() - t0; });
    Seconds(2.0);
    ASSERT_EQ(at.size(), 3u);
    // The first call comes almost at once, not after a full interval. The others follow at 0.5 and
    // 1.0, and the finish comes one interval after the last call, at 3 x 0.5 = 1.5.
    EXPECT_NEAR(at[0], 0.1, 1e-4);
    EXPECT_NEAR(at[1], 0.5, 0.11);
    EXPECT_NEAR(at[2], 1.0, 0.11);
    EXPECT_NEAR(finishAt, 1.5, 0.11);

    int calls = 0;
    bool finished = false;
    DoTweenTimerTool::DoTweenTimer(
        0.5f, [&] { ++calls; }, 0, [&] { finished = true; });
    // A count of zero has nothing to wait for, so one frame is enough to finish.
    Frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(finished);
}

TEST_F(SchedulingHelpersTest, FloatTimerDrivesItsSetterToTheEnd) {
    float last = -1;
    DoTweenTimerTool::DoTweenTimer(2.f, 6.f, 1.f, [&](float v) { last = v; });
    Seconds(0.5);
    // Only a value strictly between the ends is required halfway, so the easing curve is left
    // open. After 1.1 seconds in all, the setter must have received the exact end value.
    EXPECT_GT(last, 2.f);
    EXPECT_LT(last, 6.f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(last, 6.f);
}

TEST_F(SchedulingHelpersTest, RandomTheNumIsASeededPermutation) {
    EXPECT_TRUE(arcade::GameTool::RandomTheNum(0).empty());
    engine::Random::Seed(5);
    const uint64_t before = engine::Random::Next();
    engine::Random::Seed(5);
    EXPECT_EQ(arcade::GameTool::RandomTheNum(1), std::vector<int>{0});
    EXPECT_EQ(engine::Random::Next(), before);  // length 1 draws nothing
    engine::Random::Seed(9);
    auto a = arcade::GameTool::RandomTheNum(99);
    std::set<int> values(a.begin(), a.end());
    EXPECT_EQ(values.size(), 99u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 98);
    engine::Random::Seed(9);
    EXPECT_EQ(arcade::GameTool::RandomTheNum(99), a);
}

// Two types are needed because each has its own singleton: one is placed in the scene beforehand,
// the other is left for Instance to create.
class Adoptable : public engine::Component {};
class Loner : public engine::Component {};

TEST_F(SchedulingHelpersTest, SceneSingletonAdoptsOrCreatesAndCanBeRemoved) {
    EXPECT_FALSE(arcade::Singleton<Loner>::exists());
    engine::GameObject* placed = engine::GameObject::Create("placed");
    Adoptable* mine = placed->AddComponent<Adoptable>();
    EXPECT_EQ(arcade::Singleton<Adoptable>::Instance(), mine);
    Loner* made = arcade::Singleton<Loner>::Instance();
    EXPECT_TRUE(arcade::Singleton<Loner>::exists());
    EXPECT_NE(made->gameObject()->name().find("Loner"), std::string::npos);
    arcade::Singleton<Loner>::RemoveInstance();
    EXPECT_FALSE(arcade::Singleton<Loner>::exists());
    arcade::Singleton<Adoptable>::RemoveInstance();
}

struct Plain {
    int value = 0;
};

TEST_F(SchedulingHelpersTest, PlainSingletonIsRecreatedAfterDes) {
    arcade::SingletonNormal<Plain>::Instance().value = 4;
    EXPECT_EQ(arcade::SingletonNormal<Plain>::Instance().value, 4);
    arcade::SingletonNormal<Plain>::Des();
    EXPECT_EQ(arcade::SingletonNormal<Plain>::Instance().value, 0);
}

}  // namespace
