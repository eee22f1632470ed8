#include "framework/ScratchCardPage.h"

namespace arcade {
namespace {

void SetActive(engine::Component* c, bool on) {
    if (c)
        c->gameObject()->SetActive(on);
}

}  // namespace

void ScratchCardPage::PoolAwake() {
    ViewPage::PoolAwake();
    if (engine::GameObject* card = PlayerCard.Get())
        card->SetActive(false);
    // The listeners sit on other components, so they hold a Ref and do nothing once the page is
    // gone. They call virtual methods, which lets a derived page's rules run without wiring
    // anything itself.
    engine::Ref<ScratchCardPage> self(this);
    if (engine::ui::ScratchSurface* s = EraseProgress.Get())
        s->onCompleted.AddListener([self](float progress) {
            if (self)
                self->OnCompleted(progress);
        });
    if (engine::ui::Button* b = Free.Get())
        b->onPointerDown.AddListener([self] {
            if (self)
                self->StartScrapingCard();
        });
    if (engine::ui::Button* b = Purchase.Get())
        b->onPointerDown.AddListener([self] {
            if (self)
                self->PurchaseListener();
        });
}

void ScratchCardPage::StartScrapingCard() {
    SetActive(Free.Get(), false);
    SetActive(Purchase.Get(), false);
    if (engine::GameObject* card = PlayerCard.Get())
        card->SetActive(true);
}

void ScratchCardPage::OnCompleted(float) {
    if (engine::GameObject* card = PlayerCard.Get())
        card->SetActive(false);
}

engine::ui::ScratchSurface* ScratchCardPage::LiveSurface() const {
    engine::ui::ScratchSurface* s = EraseProgress.Get();
    return s && s->IsActiveAndEnabled() ? s : nullptr;
}

void ScratchCardPage::OnPointerDown(engine::ui::PointerEventData& data) {
    if (engine::ui::ScratchSurface* s = LiveSurface())
        s->BeginStrokeAt(data.position);
}

void ScratchCardPage::OnInitializePotentialDrag(engine::ui::PointerEventData& data) {
    // A button's press keeps its click however the finger moves, and a
    // swipe that starts on a button is not a scratch.
    if (data.pointerPress.Get() != gameObject()) {
        data.pointerDrag = nullptr;
        return;
    }
    data.useDragThreshold = false;
}

void ScratchCardPage::OnDrag(engine::ui::PointerEventData& data) {
    if (engine::ui::ScratchSurface* s = LiveSurface())
        s->OnDrag(data);
}

void ScratchCardPage::OnPointerUp(engine::ui::PointerEventData& data) {
    if (engine::ui::ScratchSurface* s = EraseProgress.Get())
        s->OnPointerUp(data);
}

}  // namespace arcade
