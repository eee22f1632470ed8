/*
 * Checks the histogram against quantiles read from fully sorted copies of the same data, allowing
 * an error of 1%, and pins down what it answers when empty or when given zero, a huge value or
 * NaN.
 */
#include "app/DurationHistogram.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

double Exact(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    // The index is cut down to a whole number: 5000 values and q 0.9 give 4499.1, so element 4499.
    // The vector must not be empty, because size() - 1 would wrap around.
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

TEST(DurationHistogramTest, QuantilesMatchTheSortedValuesWithinOnePercent) {
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<double> spread, tail, tiny;
    for (int i = 0; i < 5000; ++i) {
        // 7919 shares no factor with 5000, so the remainders visit every step from 0 to 4999 once,
        // out of order.
        spread.push_back(0.05 + 0.013 * (i * 7919 % 5000));
        // Mostly 3 ms frames with a slow one in fifty.
        tail.push_back(i % 50 == 0 ? 16.0 + i % 7 : 3.0 + 0.001 * (i % 100));
        tiny.push_back(0.002 + 1e-5 * (i % 300));
    }
    const std::vector<Case> cases = {
        {"spread", spread}, {"tail", tail}, {"tiny", tiny}, {"one", {7.25}}};
    for (const Case& c : cases) {
        DurationHistogram h;
        for (double v : c.values)
            h.Add(v);
        EXPECT_EQ(h.Count(), static_cast<int64_t>(c.values.size())) << c.name;
        double sum = 0.0;
        for (double v : c.values)
            sum += v;
        EXPECT_NEAR(h.Mean(), sum / static_cast<double>(c.values.size()), 1e-9) << c.name;
        // In the tail set 100 of the 5000 values are slow, so q 0.99, at index 4949, lands among
        // them.
        for (double q : {0.0, 0.5, 0.9, 0.99, 1.0}) {
            const double want = Exact(c.values, q);
            EXPECT_NEAR(h.Quantile(q), want, want * 0.01) << c.name << " q " << q;
        }
    }
}

TEST(DurationHistogramTest, EmptyOutOfRangeAndNanValues) {
    DurationHistogram h;
    EXPECT_EQ(h.Quantile(0.5), 0.0);
    EXPECT_EQ(h.Mean(), 0.0);
    h.Add(std::nan(""));
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(h.Mean(), 0.0);
    h.Add(0.0);
    h.Add(1e7);
    EXPECT_EQ(h.Quantile(0.0), 0.0);
    EXPECT_EQ(h.Quantile(1.0), 1e7);
}

}  // namespace
