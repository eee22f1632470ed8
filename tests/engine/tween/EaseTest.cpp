/*
 * Checks the easing curves through Evaluate alone, in three passes. The first runs the full list
 * of curves over the two ends and out-of-range input, the second compares chosen points with
 * precomputed numbers, and the third ties the In and Out curves of a family to each other. The
 * tests share nothing but a constant list, so their order doesn't matter.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// The list is kept by hand: Linear plus ten families of In, Out and InOut, 31 in all. A new
// enumerator gets no end-point checks until it is added here.
const std::vector<Ease>& AllEases() {
    static const std::vector<Ease> all = {
        Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
        Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
        Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
        Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
        Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
        Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
        Ease::InOutBounce,
    };
    return all;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Equality is exact because the ends must carry no rounding from a curve's formula. Input
        // below 0 or above 1 takes the value of the nearer end, and NaN must come out as 0.
        EXPECT_EQ(Evaluate(ease, 0.f), 0.f);
        EXPECT_EQ(Evaluate(ease, 1.f), 1.f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(ease, 3.f), 1.f);
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.f);
        // Just inside the ends the curves are continuous with them.
        EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.f, 0.02f);
        // The 0.02 leaves room for steep ends: InCirc here falls short of 1 by sqrt(1 - 0.9999^2),
        // about 0.0141.
        EXPECT_NEAR(Evaluate(ease, 1.f - 1e-4f), 1.f, 0.02f);
    }
}

struct MidValue {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, KnownValuesBetweenTheEnds) {
    // Many InOut rows at 0.25 are half the In curve at 0.5, as InQuad's 0.25 gives 0.125. Back and
    // Elastic don't follow that pattern, so their InOut values can't be derived from their In
    // rows.
    const MidValue table[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InOutElastic, 0.75f, 0.9880306f},
        {Ease::OutBounce, 0.25f, 0.4726563f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const MidValue& row : table) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(Evaluate(row.ease, row.t), row.expected, 2e-6f);
    }
}

TEST(EaseTest, OutCurvesMirrorTheirInCurves) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
        {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
        {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
    };
    for (const auto& [in, out] : pairs) {
        SCOPED_TRACE(static_cast<int>(in));
        // The tolerance covers the error t gathers as it steps. For OutQuad near 0.25 the mirror
        // gives 1 - 0.75^2 = 0.4375.
        for (float t = 0.05f; t < 1.f; t += 0.05f)
            EXPECT_NEAR(Evaluate(out, t), 1.f - Evaluate(in, 1.f - t), 1e-5f) << t;
    }
}

}  // namespace
}  // namespace engine
