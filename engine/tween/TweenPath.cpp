/*
 * Turns a punch or a shake into a list of offsets with matching end times, then samples that list
 * at a given time. Each build clears the old path, picks a segment count, fills offsets_ with a
 * zero last entry and leaves the timing to SetDurations, so both vectors end up the same length.
 * OffsetAt relies on that pairing, using one index for both. Shakes draw unit directions first and
 * scale them afterwards, which lets the scalar and per-axis forms share one generator.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

int SegmentCount(int vibrato, float duration) {
    const float count = static_cast<float>(vibrato) * duration;
    // The negated test also catches NaN, so the count is at least 2 and callers can divide by it
    // and use back(). Vibrato 10 over 0.5 s gives 5 segments; over 0.1 s it gives 2.
    if (!(count >= 2.f))
        return 2;
    return count > 10000.f ? 10000 : static_cast<int>(count);
}

// v scaled down to length `max` when it is longer.
glm::vec3 ClampLength(const glm::vec3& v, float max) {
    const float len = glm::length(v);
    if (len <= max || len <= 0.f)
        return v;
    return v * (max / len);
}

}  // namespace

void TweenPath::Clear() {
    offsets_.clear();
    ends_.clear();
}

// With growing set, segment i has weight i + 1: three segments over 0.6 s end at 0.1, 0.3 and 0.6.
// Otherwise they share the time equally.
void TweenPath::SetDurations(float duration, int count, bool growing) {
    ends_.resize(static_cast<size_t>(count));
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += growing ? static_cast<double>(i + 1) : 1.0;
    double acc = 0.0;
    const double total = duration > 0.f ? duration : 0.0;
    for (int i = 0; i < count; ++i) {
        acc += (growing ? static_cast<double>(i + 1) : 1.0) / sum * total;
        ends_[static_cast<size_t>(i)] = acc;
    }
    // Replaces the rounded sum, so the last segment ends exactly at the total.
    if (count > 0)
        ends_.back() = total;
}

void TweenPath::BuildPunch(const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Clear();
    elasticity = std::clamp(elasticity, 0.f, 1.f);
    const int count = SegmentCount(vibrato, duration);
    float strength = glm::length(punch);
    const float decay = strength / static_cast<float>(count);
    offsets_.resize(static_cast<size_t>(count));
    // A punch of length 8 with 4 segments and elasticity 0.5 loses 2 per step: it reaches 8, then
    // -3 (half of 6), then 4, then the zero set below.
    for (int i = 0; i < count - 1; ++i) {
        glm::vec3& o = offsets_[static_cast<size_t>(i)];
        if (i == 0)
            o = punch;
        else if (i % 2 != 0)
            o = -ClampLength(punch, strength * elasticity);
        else
            o = ClampLength(punch, strength);
        strength -= decay;
    }
    offsets_.back() = glm::vec3(0.f);
    SetDurations(duration, count, true);
}

void TweenPath::BuildShakeDirections(float duration, int vibrato, float randomness, bool fadeOut,
                                     std::vector<float>& scales) {
    Clear();
    const int count = SegmentCount(vibrato, duration);
    offsets_.resize(static_cast<size_t>(count));
    scales.resize(static_cast<size_t>(count));
    float angle = Random::Range(0.f, 360.f);
    float magnitude = 1.f;
    const float decay = 1.f / static_cast<float>(count);
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0)
            angle = angle - 180.f + Random::Range(-randomness, randomness);
        // The order of the draws, turn before tilt, is part of what a seed replays.
        const float tilt = Random::Range(-randomness, randomness) * kDegToRad;
        const float a = angle * kDegToRad;
        // A direction in the x-y plane, turned about the up axis by `tilt`.
        const float x = std::cos(a);
        const float y = std::sin(a);
        // Splitting x by the cosine and sine of tilt keeps the direction at unit length, so
        // scaling it later cannot exceed the strength.
        offsets_[static_cast<size_t>(i)] = glm::vec3(x * std::cos(tilt), y, -x * std::sin(tilt));
        scales[static_cast<size_t>(i)] = magnitude;
        if (fadeOut)
            magnitude -= decay;
    }
    offsets_.back() = glm::vec3(0.f);
    scales.back() = 0.f;
    SetDurations(duration, count, fadeOut);
}

void TweenPath::BuildShake(float strength, float duration, int vibrato, float randomness,
                           bool fadeOut) {
    std::vector<float> scales;
    BuildShakeDirections(duration, vibrato, randomness, fadeOut, scales);
    for (size_t i = 0; i < offsets_.size(); ++i)
        offsets_[i] *= strength * scales[i];
}

void TweenPath::BuildShake(const glm::vec3& strength, float duration, int vibrato, float randomness,
                           bool fadeOut) {
    std::vector<float> scales;
    BuildShakeDirections(duration, vibrato, randomness, fadeOut, scales);
    for (size_t i = 0; i < offsets_.size(); ++i)
        offsets_[i] *= strength * scales[i];
}

glm::vec3 TweenPath::OffsetAt(double time, Ease ease) const {
    if (offsets_.empty())
        return glm::vec3(0.f);
    double begin = 0.0;
    for (size_t i = 0; i < offsets_.size(); ++i) {
        const double end = ends_[i];
        // The last segment also takes times past the end; t then reaches 1 and the stored offset
        // is returned without easing.
        if (time < end || i + 1 == offsets_.size()) {
            const double length = end - begin;
            const float t = length > 0.0 ? static_cast<float>((time - begin) / length) : 1.f;
            if (t >= 1.f)
                return offsets_[i];
            const float e = Evaluate(ease, t);
            const glm::vec3 from = i == 0 ? glm::vec3(0.f) : offsets_[i - 1];
            return from + (offsets_[i] - from) * e;
        }
        begin = end;
    }
    return offsets_.back();
}

}  // namespace engine
