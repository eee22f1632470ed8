/*
 * Checks how event values turn into text and how a parameter list keeps its order. The expected
 * strings are exact, so a change in number formatting or bool spelling fails here.
 */
#include "engine/sdk/EventValue.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/sdk/EventParams.h"

namespace {

struct DoubleCase {
    double value;
    const char* text;
};

// Plain digits are used from 0.0001 up to below 1e15; outside that range the form switches to an
// exponent of at least two digits, as in 1E-05. Digits are as few as still give back the same
// double: 0.1 + 0.2 needs 17, while 30.0 needs two and no decimal point.
TEST(EventValueTest, DoublesUseTheShortestGeneralForm) {
    const DoubleCase cases[] = {
        {0.5, "0.5"},
        {30.0, "30"},
        {-2.25, "-2.25"},
        {0.0, "0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000012345, "1.2345E-05"},
        {123456789012345.0, "123456789012345"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {-1.25e100, "-1.25E+100"},
        {0.008333333333333333, "0.008333333333333333"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(engine::EventValue::FormatDouble(c.value), c.text) << c.text;
}

TEST(EventValueTest, TextFormsOfEachType) {
    // This is -(2^53 + 1), which a double cannot hold, so a detour through double would change the
    // last digit.
    EXPECT_EQ(engine::EventValue(int64_t(-9007199254740993)).ToText(), "-9007199254740993");
    EXPECT_EQ(engine::EventValue(42).ToText(), "42");
    EXPECT_EQ(engine::EventValue(true).ToText(), "True");
    EXPECT_EQ(engine::EventValue(false).ToText(), "False");
    EXPECT_EQ(engine::EventValue("abc").ToText(), "abc");
    EXPECT_EQ(engine::EventValue(2.0).ToText(), "2");
    EXPECT_TRUE(engine::EventValue().IsNull());
    EXPECT_EQ(engine::EventValue().ToText(), "");
    // A literal text must not turn into a bool through pointer conversion.
    EXPECT_EQ(engine::EventValue("x").type(), engine::EventValue::Type::Text);
}

TEST(EventParamsTest, KeepsFirstSetOrderAndReplacesInPlace) {
    engine::EventParams p{{"scenes", "shop"}, {"position", "top"}};
    p.Set("AdId", "a1");
    // Replacing a value keeps its position, so "scenes" stays at index 0 instead of moving behind
    // "AdId".
    p.Set("scenes", "home");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].first, "scenes");
    EXPECT_EQ(p[0].second.AsText(), "home");
    EXPECT_EQ(p[1].first, "position");
    EXPECT_EQ(p[2].first, "AdId");

    engine::EventParams extra{{"position", "bottom"}, {"ErrorCode", 5}};
    // Merge follows the same rule: "position" exists and takes the new value in place, "ErrorCode"
    // is new and goes to the end, so three entries become four.
    p.Merge(extra);
    EXPECT_EQ(p.size(), 4u);
    EXPECT_EQ(p.Find("position")->AsText(), "bottom");
    EXPECT_EQ(p[3].first, "ErrorCode");
    EXPECT_TRUE(p.Remove("AdId"));
    EXPECT_FALSE(p.Contains("AdId"));
    EXPECT_EQ(p.Find("missing"), nullptr);
}

}  // namespace
