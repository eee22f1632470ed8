#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScratchSurface.h"
#include "framework/ViewPage.h"

namespace Zorl {

// A generic scratch page: a start area for a paid card, one for a free card,
// and the card itself, whose cover the finger erases. Derived pages add the
// rules of what is under the cover.
class ScratchCardPage : public ViewPage {
public:
    // The scratchable card; inactive until a card starts.
    engine::Ref<engine::GameObject> PlayerCard;
    // The card's surface, which reports the erased fraction and completion.
    engine::Ref<engine::ui::ScratchSurface> EraseProgress;
    // Start areas, reacting at touch-down.
    engine::Ref<engine::ui::Button> Free, Purchase;

    // Hides the card and wires the start areas and the completion.
    void PoolAwake() override;

    virtual void PurchaseListener() {}
    // Hides both start areas and shows the card.
    virtual void StartScrapingCard();
    // Hides the card.
    virtual void OnCompleted(float progress);
};

}  // namespace Zorl
