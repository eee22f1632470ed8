/*
 * Checks that Random replays a sequence when reseeded and keeps to the bounds given to Range. The
 * generator is shared static state, so each test seeds it before drawing.
 */
#include "engine/core/Random.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Random;

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i)
        a.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::Range(0, 1000), a[static_cast<size_t>(i)]);
}

TEST(RandomTest, IntegerUpperBoundIsExclusiveAndFloatInclusive) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-9, -5);
        ASSERT_GE(v, -9);
        ASSERT_LT(v, -5);
        seen.insert(v);
    }
    // The values -9, -8, -7 and -6 must all turn up.
    EXPECT_EQ(seen.size(), 4u);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(-1.5f, 1.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 1.5f);
    }
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
