#include "game/state/GameEvents.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GameEventsTest, ListenersHearInOrderUntilTheirSubscriptionGoes) {
    Publisher<int> changed;
    std::vector<std::string> heard;
    auto a = changed.Subscribe([&](int v) { heard.push_back("a" + std::to_string(v)); });
    std::optional<Publisher<int>::Subscription> b =
        changed.Subscribe([&](int v) { heard.push_back("b" + std::to_string(v)); });
    changed.Publish(1);
    b.reset();
    changed.Publish(2);
    // A subscription moved keeps listening; the one it came from is empty.
    Publisher<int>::Subscription moved = std::move(a);
    EXPECT_FALSE(a.Active());
    EXPECT_TRUE(moved.Active());
    changed.Publish(3);
    moved.Reset();
    changed.Publish(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_EQ(changed.Listening(), 0u);
}

TEST(GameEventsTest, AListenerGoneDuringAPublishIsNotCalledAndANewOneWaitsForTheNext) {
    Publisher<> changed;
    std::vector<std::string> heard;
    Publisher<>::Subscription second, late;
    auto first = changed.Subscribe([&] {
        heard.push_back("first");
        // A page torn down by the first listener hears nothing more.
        second.Reset();
        if (!late.Active())
            late = changed.Subscribe([&] { heard.push_back("late"); });
    });
    second = changed.Subscribe([&] { heard.push_back("second"); });
    changed.Publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    changed.Publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(GameEventsTest, ASubscriptionOutlivingItsPublisherIsHarmless) {
    Publisher<>::Subscription kept;
    {
        auto events = std::make_unique<Publisher<>>();
        kept = events->Subscribe([] {});
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_FALSE(kept.Active());
    kept.Reset();
    kept.Reset();
}

}  // namespace
