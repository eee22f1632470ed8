/*
 * Runs punch and shake tweens on a vec3 held by the fixture and judges them by the trail of
 * written values. The tween reads its start through Get and writes through Set, which updates the
 * value and appends it to the trail, so a test can check both the path and the final resting
 * value. Shake draws on the shared Random state, so the shake tests seed it before creating the
 * tween.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Records every value a vec3 tween writes.
class PunchShakeTest : public testing::Test {
protected:
    TweenManager::Vec3Getter Get() {
        return [this] { return v; };
    }
    TweenManager::Vec3Setter Set() {
        return [this](glm::vec3 value) {
            v = value;
            trail.push_back(value);
        };
    }
    // Steps until the tween goes inactive. The cap on updates keeps a tween that never finishes
    // from hanging the test run.
    void RunToEnd(const Tween& t, float dt = 1.f / 60.f) {
        for (int i = 0; i < 100000 && t.IsActive(); ++i)
            m.Update(dt, dt);
    }

    TweenManager m;
    glm::vec3 v{0.f};
    std::vector<glm::vec3> trail;
};

TEST_F(PunchShakeTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
    const glm::vec3 start(0.16f, 0.3f, -1.7f);
    const glm::vec3 punch(0.2f, 0.2f, 0.2f);
    v = start;
    Tween t = m.Punch(Get(), Set(), punch, 2.f, 10, 1.f);
    // One tiny step catches the initial direction before the first swing can turn back.
    m.Update(0.001f, 0.f);
    EXPECT_GT(v.x, start.x);  // first towards the punch
    RunToEnd(t);
    ASSERT_GT(trail.size(), 100u);
    EXPECT_EQ(v, start);
    int crossings = 0;
    float previous = 0.f;
    for (const glm::vec3& p : trail) {
        const glm::vec3 offset = p - start;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::abs(offset[axis]), punch[axis] + 1e-5f);
        if (offset.x * previous < 0.f)
            ++crossings;
        // A sample exactly on the start keeps the last nonzero side, so offsets of 0.1, 0, -0.1
        // still count as one crossing.
        if (offset.x != 0.f)
            previous = offset.x;
    }
    EXPECT_GE(crossings, 10);  // it oscillates, not just out and back
    // The swings decay: the last quarter stays well inside the first swing.
    float late = 0.f;
    for (size_t i = trail.size() * 3 / 4; i < trail.size(); ++i)
        late = std::max(late, glm::length(trail[i] - start));
    EXPECT_LT(late, 0.5f * glm::length(punch));
}

TEST_F(PunchShakeTest, ZeroElasticityNeverSwingsPastTheStart) {
    Tween t = m.Punch(Get(), Set(), glm::vec3(0.f, 1.f, 0.f), 1.f, 10, 0.f);
    RunToEnd(t);
    // The start is the origin, so p.y is the offset itself; the small negative margin allows for
    // rounding.
    for (const glm::vec3& p : trail)
        EXPECT_GE(p.y, -1e-6f);
    EXPECT_EQ(v, glm::vec3(0.f));
}

TEST_F(PunchShakeTest, ShakeStaysWithinStrengthFadesAndReturnsExactly) {
    Random::Seed(7);
    const glm::vec3 start(0.f, 0.f, 0.f);
    const float strength = 0.3f;
    Tween t = m.Shake(Get(), Set(), 1.f, strength);
    RunToEnd(t);
    EXPECT_EQ(v, start);
    float early = 0.f;
    float late = 0.f;
    for (size_t i = 0; i < trail.size(); ++i) {
        const float d = glm::length(trail[i] - start);
        EXPECT_LE(d, strength + 1e-5f);
        // With the default step a one-second shake gives about 60 samples, so each quarter holds
        // about 15. The early peak must pass 0.24 and the late one stay under 0.15, which shows a
        // fade and not merely a weak shake.
        if (i < trail.size() / 4)
            early = std::max(early, d);
        if (i >= trail.size() * 3 / 4)
            late = std::max(late, d);
    }
    EXPECT_GT(early, 0.8f * strength);
    EXPECT_LT(late, 0.5f * strength);
}

TEST_F(PunchShakeTest, ShakeWithoutFadeKeepsItsStrength) {
    Random::Seed(11);
    Tween t = m.Shake(Get(), Set(), 1.f, 1.f, 10, 90.f, false, false);
    RunToEnd(t);
    float late = 0.f;
    // The last six samples, about 0.1 s, are left out because the value must still come back to
    // the start at the end, even without a fade.
    for (size_t i = trail.size() * 3 / 4; i + 6 < trail.size(); ++i)
        late = std::max(late, glm::length(trail[i]));
    EXPECT_GT(late, 0.8f);
    EXPECT_EQ(v, glm::vec3(0.f));
}

TEST_F(PunchShakeTest, PerAxisStrengthBoundsEachAxis) {
    Random::Seed(3);
    const glm::vec3 strength(1.f, 0.1f, 0.f);
    v = glm::vec3(5.f, 5.f, 5.f);
    Tween t = m.Shake(Get(), Set(), 2.f, strength);
    RunToEnd(t);
    float maxX = 0.f;
    for (const glm::vec3& p : trail) {
        EXPECT_LE(std::abs(p.x - 5.f), 1.f + 1e-5f);
        EXPECT_LE(std::abs(p.y - 5.f), 0.1f + 1e-5f);
        EXPECT_EQ(p.z, 5.f);
        maxX = std::max(maxX, std::abs(p.x - 5.f));
    }
    // Without a lower bound, a shake that never moved would pass the limits above.
    EXPECT_GT(maxX, 0.5f);
    EXPECT_EQ(v, glm::vec3(5.f));
}

TEST_F(PunchShakeTest, SnappingKeepsWholeOffsets) {
    Random::Seed(5);
    // The half in x tells a snapped offset from a snapped position: an offset of 3 gives 3.5,
    // while rounding the position to 4 would leave an offset of 3.5 and fail.
    v = glm::vec3(0.5f, 0.f, 0.f);
    Tween t = m.Shake(Get(), Set(), 1.f, 4.f, 10, 90.f, true);
    RunToEnd(t);
    for (const glm::vec3& p : trail) {
        EXPECT_EQ(p.x - 0.5f, std::round(p.x - 0.5f));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    EXPECT_EQ(v, glm::vec3(0.5f, 0.f, 0.f));
}

TEST_F(PunchShakeTest, SeededShakeReplaysIdentically) {
    // Resets the seed, the value and the trail, so runs differ by seed alone. The trail is
    // returned as a copy, which the next run's clear can't touch.
    const auto record = [this](uint64_t seed) {
        Random::Seed(seed);
        v = glm::vec3(0.f);
        trail.clear();
        Tween t = m.Shake(Get(), Set(), 0.5f, 0.2f);
        RunToEnd(t);
        return trail;
    };
    const std::vector<glm::vec3> first = record(42);
    const std::vector<glm::vec3> second = record(42);
    const std::vector<glm::vec3> other = record(43);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST_F(PunchShakeTest, ShakeStartsFromTheValueAtStart) {
    Random::Seed(1);
    // The value moves after the tween is created but before any update. A start captured at
    // creation would put the samples near the origin, about 9 units from where they are expected.
    Tween t = m.Shake(Get(), Set(), 0.5f, 0.1f).SetDelay(0.25f);
    v = glm::vec3(0.f, 0.f, 9.f);  // moved before the delay ends
    RunToEnd(t);
    for (const glm::vec3& p : trail)
        EXPECT_LE(glm::length(p - glm::vec3(0.f, 0.f, 9.f)), 0.1f + 1e-5f);
    EXPECT_EQ(v, glm::vec3(0.f, 0.f, 9.f));
}

}  // namespace
}  // namespace engine
