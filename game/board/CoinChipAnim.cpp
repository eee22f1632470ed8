#include "game/board/CoinChipAnim.h"

#include "engine/core/Random.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TransformTweens.h"

namespace arcade {

using engine::TransformTweens;

void CoinChipAnim::Move(const glm::vec3& target, std::function<void()> done, float time) {
    engine::Transform* tf = transform();
    // With `time` 1, a draw of t = 0.8 and t2 = 1.2 gives a swerve of 0.32 s and a curve of 0.72
    // s, 1.04 s in all.
    const float t = engine::Random::Range(time * 0.5f, time);
    const glm::vec3 p = tf->position();
    const float a = engine::Random::Range(-_randomRange, _randomRange);
    const float b = engine::Random::Range(-_randomRange, _randomRange);
    engine::Ref<CoinChipAnim> self(this);
    TransformTweens::Move(tf, glm::vec3(p.x + a, p.y + b, p.z), 0.4f * t)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self, target, t, done = std::move(done)]() mutable {
            CoinChipAnim* anim = self.Get();
            if (!anim)
                return;
            engine::Transform* x = anim->transform();
            const float t2 = t + engine::Random::Range(0.f, t);
            // Falls or rises evenly during both sideways legs, 0.3 * t2 each, so x and y arrive
            // together.
            TransformTweens::MoveY(x, target.y, 0.6f * t2).SetEase(engine::Ease::Linear);
            const float range = anim->_randomRange;
            const float outward =
                x->localPosition().x > 0.f ? x->position().x + range : x->position().x - range;
            TransformTweens::MoveX(x, outward, 0.3f * t2)
                .SetEase(engine::Ease::OutQuad)
                .OnComplete([self, target, t2, done = std::move(done)]() mutable {
                    CoinChipAnim* inner = self.Get();
                    if (!inner)
                        return;
                    TransformTweens::MoveX(inner->transform(), target.x, 0.3f * t2)
                        .SetEase(engine::Ease::InQuad)
                        .OnComplete([self, done = std::move(done)] {
                            // `done` runs first and may destroy the chip, hence the fresh lookup
                            // before Finish.
                            if (done)
                                done();
                            if (CoinChipAnim* last = self.Get())
                                last->Finish();
                        });
                });
        });
}

}  // namespace arcade
