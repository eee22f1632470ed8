#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/device/SafeArea.h"

namespace {

using engine::SafeArea;
using engine::SafeAreaInsets;

class SafeAreaTest : public ::testing::Test {
protected:
    void SetUp() override { SafeArea::Reset(); }
    void TearDown() override { SafeArea::Reset(); }
};

void ExpectInsets(const SafeAreaInsets& got, const SafeAreaInsets& want) {
    EXPECT_FLOAT_EQ(got.left, want.left);
    EXPECT_FLOAT_EQ(got.top, want.top);
    EXPECT_FLOAT_EQ(got.right, want.right);
    EXPECT_FLOAT_EQ(got.bottom, want.bottom);
}

TEST_F(SafeAreaTest, InsetsReachTheViewportOnlyPastThePillarBoxBars) {
    SafeArea::SetInsets({30.f, 47.f, 30.f, 34.f});
    // No window yet: the viewport is the window, a pixel a unit.
    ExpectInsets(SafeArea::ViewportPixels(), {30.f, 47.f, 30.f, 34.f});
    // A 3:4 window drawn at two pixels a point, all of it the game.
    SafeArea::SetViewport({0.f, 0.f}, {360.f, 480.f}, {360.f, 480.f}, 2.f);
    ExpectInsets(SafeArea::ViewportPixels(), {60.f, 94.f, 60.f, 68.f});
    // Landscape, pillar-boxed: 100-point bars hide the side insets.
    SafeArea::SetViewport({100.f, 0.f}, {300.f, 400.f}, {500.f, 400.f}, 1.f);
    ExpectInsets(SafeArea::ViewportPixels(), {0.f, 47.f, 0.f, 34.f});
    // Bars narrower than the inset leave the rest of it.
    SafeArea::SetViewport({10.f, 0.f}, {480.f, 400.f}, {500.f, 400.f}, 1.f);
    ExpectInsets(SafeArea::ViewportPixels(), {20.f, 47.f, 20.f, 34.f});
}

TEST_F(SafeAreaTest, BadInsetsCountAsNoneAndOnlyAChangeMovesTheVersion) {
    const uint64_t v0 = SafeArea::Version();
    SafeArea::SetInsets({-5.f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 12.f});
    ExpectInsets(SafeArea::Insets(), {0.f, 0.f, 0.f, 12.f});
    const uint64_t v1 = SafeArea::Version();
    EXPECT_NE(v1, v0);
    SafeArea::SetInsets({0.f, 0.f, 0.f, 12.f});
    EXPECT_EQ(SafeArea::Version(), v1);
    // A bad viewport is ignored and changes nothing.
    SafeArea::SetViewport({0.f, 0.f}, {0.f, 100.f}, {100.f, 100.f}, 1.f);
    SafeArea::SetViewport({0.f, 0.f}, {100.f, 100.f}, {100.f, 100.f}, -1.f);
    EXPECT_EQ(SafeArea::Version(), v1);
    SafeArea::SetViewport({0.f, 0.f}, {100.f, 100.f}, {100.f, 100.f}, 1.f);
    EXPECT_NE(SafeArea::Version(), v1);
}

TEST_F(SafeAreaTest, ParsesFourInsetsAndRefusesAnythingElse) {
    const auto ok = SafeArea::Parse("0,47.5,0,34");
    ASSERT_TRUE(ok.ok()) << ok.error().message;
    ExpectInsets(ok.value(), {0.f, 47.5f, 0.f, 34.f});
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,,3,4", "a,b,c,d", "1,-2,3,4", "1 ,2,3,4",
                            "1,2,3,inf", "1,2,3,4,"}) {
        const auto r = SafeArea::Parse(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error().message.find("L,T,R,B"), std::string::npos) << bad;
    }
}

}  // namespace
