/*
 * Keeps only bucket counts plus the exact minimum, maximum and sum, so adding takes constant time
 * and a quantile is estimated by walking the counts up to its rank.
 */
#include "app/DurationHistogram.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLowestMs = 1e-3;
constexpr double kHighestMs = 1e5;
const double kLogStep = std::log(1.01);
const int kBuckets = static_cast<int>(std::ceil(std::log(kHighestMs / kLowestMs) / kLogStep)) + 1;

int BucketOf(double ms) {
    // Zero and negative values take bucket 0 here, before the logarithm; 1 ms gives ln(1000) /
    // ln(1.01) = 694.2, so bucket 694.
    if (!(ms > kLowestMs))
        return 0;
    const int b = static_cast<int>(std::log(ms / kLowestMs) / kLogStep);
    return std::min(b, kBuckets - 1);
}

}  // namespace

DurationHistogram::DurationHistogram() : buckets_(static_cast<size_t>(kBuckets), 0) {}

void DurationHistogram::Add(double ms) {
    if (std::isnan(ms))
        return;
    ++buckets_[static_cast<size_t>(BucketOf(ms))];
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    sum_ += ms;
    ++count_;
}

double DurationHistogram::Quantile(double q) const {
    if (count_ == 0)
        return 0.0;
    // Truncates to a zero-based rank: ten samples at 0.95 give 8.55, so rank 8, the ninth
    // smallest.
    const int64_t rank = static_cast<int64_t>(std::clamp(q, 0.0, 1.0) * (count_ - 1));
    if (rank == 0)
        return min_;
    if (rank == count_ - 1)
        return max_;
    int64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[static_cast<size_t>(b)];
        if (seen > rank) {
            // The bucket's geometric middle, kept within what was seen.
            const double mid = kLowestMs * std::exp((b + 0.5) * kLogStep);
            return std::clamp(mid, min_, max_);
        }
    }
    return max_;
}
