#include "game/board/CashChipAnim.h"

#include "engine/scene/TransformTweens.h"

void CashChipAnim::Initialize() {
    CoinChipAnim::Initialize();
    engine::TransformTweens::PunchScale(transform(), glm::vec3(0.2f), 2.f, 10, 1.f);
}
