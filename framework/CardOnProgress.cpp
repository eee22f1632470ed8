#include "framework/CardOnProgress.h"

#include "engine/scene/GameObject.h"

namespace arcade {

void CardOnProgress::Start() {
    isStart = true;
    auto* surface = gameObject()->GetComponent<engine::ui::ScratchSurface>();
    scratchCard = engine::Ref<engine::ui::ScratchSurface>(surface);
    eraseProgress = engine::Ref<engine::ui::ScratchSurface>(surface);
    if (!surface)
        return;
    engine::Ref<CardOnProgress> self(this);
    surface->onProgress.AddListener([self](float fraction) {
        if (self)
            self->OnProgress(fraction);
    });
}

void CardOnProgress::OnEnable() {
    if (!isStart)
        return;
    isCompleted = false;
    if (engine::ui::ScratchSurface* s = scratchCard.Get()) {
        s->ResetCompleted();
        s->Cover();
        s->UpdateProgress();
        s->StopScratching();
    }
}

void CardOnProgress::OnProgress(float fraction) {
    if (fraction < kFinishAt || isCompleted)
        return;
    isCompleted = true;
    engine::ui::ScratchSurface* s = scratchCard.Get();
    if (!s)
        return;
    s->Uncover();
    s->UpdateProgress();
    s->StopScratching();
}

}  // namespace arcade
