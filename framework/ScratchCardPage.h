#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScratchSurface.h"
#include "framework/ViewPage.h"

namespace arcade {

// A generic scratch page: a start area for a paid card, one for a free card,
// and the card itself, whose cover the finger erases. Derived pages add the
// rules of what is under the cover. A press on the page off the cover (the
// card's frame, beside it) starts a stroke too, so a swipe scratches from
// where it meets the cover; a press on a button stays the button's.
class ScratchCardPage : public ViewPage,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IInitializePotentialDragHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IPointerUpHandler {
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

    // Reached only by presses nothing under them took.
    void OnPointerDown(engine::ui::PointerEventData& data) override;
    // Declines the drag of a press that a button took.
    void OnInitializePotentialDrag(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;

private:
    // The card's surface while it is on screen, else null.
    engine::ui::ScratchSurface* LiveSurface() const;
};

}  // namespace arcade
