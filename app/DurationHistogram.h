#pragma once

#include <cstdint>
#include <vector>

// Millisecond durations counted in logarithmic buckets 1% wide, so the
// median and tail of a run of any length cost a fixed few kilobytes. A
// quantile is exact to within 1% for values from 1 µs to 100 s; values
// outside that range count in the first or last bucket.
class DurationHistogram {
public:
    DurationHistogram();

    void Add(double ms);
    int64_t Count() const { return count_; }
    // The value at quantile `q` in [0, 1] (nearest rank, as on the sorted
    // values); 0 when nothing was added.
    double Quantile(double q) const;
    // The exact mean of what was added; 0 when nothing was.
    double Mean() const { return count_ == 0 ? 0.0 : sum_ / static_cast<double>(count_); }

private:
    std::vector<int64_t> buckets_;
    int64_t count_ = 0;
    double sum_ = 0.0;
    double min_ = 0.0;
    double max_ = 0.0;
};
