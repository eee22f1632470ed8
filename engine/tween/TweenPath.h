#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"

namespace engine {

// The offsets a punch or a shake passes through, relative to the value it
// started from. The last offset is always zero, so the motion ends exactly where
// it began. Each segment runs from the previous offset (zero for the first) to
// its own, eased by the tween's curve.
class TweenPath {
public:
    // A punch towards `punch` that swings back and forth with decaying amplitude.
    // About `vibrato` swings per second (at least two segments); elasticity in
    // [0, 1] (clamped) scales how far each swing goes back past the start.
    void BuildPunch(const glm::vec3& punch, float duration, int vibrato, float elasticity);

    // Random offsets of magnitude `strength`, about `vibrato` per second; each
    // direction turns about 180 degrees from the previous one, give or take up to
    // `randomness` degrees, and is tilted by up to `randomness` about the up axis.
    // With fadeOut the magnitude decays to zero and later segments last longer.
    // Draws from engine::Random, so a seed replays the same path.
    void BuildShake(float strength, float duration, int vibrato, float randomness, bool fadeOut);
    // As above with a per-axis bound: every offset lies within strength on each axis.
    void BuildShake(const glm::vec3& strength, float duration, int vibrato, float randomness,
                    bool fadeOut);

    // Offset at `time` seconds into the path (clamped to its length).
    glm::vec3 OffsetAt(double time, Ease ease) const;

    bool Empty() const { return offsets_.empty(); }
    void Clear();

private:
    void SetDurations(float duration, int count, bool growing);
    void BuildShakeDirections(float duration, int vibrato, float randomness, bool fadeOut,
                              std::vector<float>& scales);

    std::vector<glm::vec3> offsets_;
    std::vector<double> ends_;  // cumulative end time of each segment
};

}  // namespace engine
