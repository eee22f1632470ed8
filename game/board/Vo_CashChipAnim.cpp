/*
 * Adds a scale punch of 0.2 over 2 s to the base start.
 */
#include "game/board/Vo_CashChipAnim.h"

#include "engine/scene/TransformTweens.h"

void Vo_CashChipAnim::Initialize() {
    CoinChipAnim::Initialize();
    engine::TransformTweens::PunchScale(transform(), glm::vec3(0.2f), 2.f, 10, 1.f);
}
