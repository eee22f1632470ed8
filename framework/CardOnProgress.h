#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ScratchSurface.h"

namespace arcade {

// Sits on a scratch card: once 70 % of the cover is gone it uncovers the
// rest at once and lets completion fire; every later activation of the card
// covers it whole again, so each new card starts fully covered.
class CardOnProgress : public engine::Component {
public:
    static constexpr float kFinishAt = 0.7f;

    // The surface on the same object (it is its own progress reporter).
    engine::Ref<engine::ui::ScratchSurface> scratchCard, eraseProgress;
    bool isCompleted = false;
    bool isStart = false;

    void Start() override;
    void OnEnable() override;

private:
    void OnProgress(float fraction);
};

}  // namespace arcade
