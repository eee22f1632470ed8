#include "framework/ViewPage.h"

#include "framework/MusicUtil.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "services/core/ServicesFacade.h"

namespace arcade {

void ViewPage::PoolAwake() {
    SetCanvasGroup();
}

void ViewPage::SetCanvasGroup() {
    engine::ui::CanvasGroup* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    _canvasGroup = engine::Ref<engine::ui::CanvasGroup>(group);
}

void ViewPage::StopFade() {
    // Killed without completing, so a cancelled fade-out never deactivates.
    fade_.Kill(false);
    fade_ = {};
}

void ViewPage::Show() {
    gameObject()->SetActive(true);
    SetAsLastSibling();
    // A fade-out left running would reach its OnComplete and deactivate the page just shown.
    StopFade();
    engine::ui::CanvasGroup* group = _canvasGroup.Get();
    if (!group)
        return;
    group->SetAlpha(0.f);
    // Undoes what Hide switched off; otherwise the page would take no presses and IsOnScreen would
    // stay false.
    group->SetBlocksRaycasts(true);
    engine::Ref<engine::ui::CanvasGroup> ref(group);
    fade_ = engine::Tweens()
                .To([ref] { return ref ? ref->alpha() : 1.f; },
                    [ref](float a) {
                        if (ref)
                            ref->SetAlpha(a);
                    },
                    1.f, kFadeSeconds)
                .SetEase(engine::Ease::Linear)
                .SetUpdate(true)
                .SetTarget(group)
                .SetLink(group->LifeToken());
}

bool ViewPage::OnBack() {
    Hide();
    return true;
}

bool ViewPage::IsOnScreen() const {
    if (!gameObject()->activeInHierarchy())
        return false;
    const engine::ui::CanvasGroup* group = _canvasGroup.Get();
    // A page fading out is still active, so the flag tells it apart; with no group, being active
    // is enough.
    return !group || group->blocksRaycasts();
}

void ViewPage::SetAsLastSibling() {
    transform()->SetAsLastSibling();
}

void ViewPage::Hide() {
    StopFade();
    engine::ui::CanvasGroup* group = _canvasGroup.Get();
    if (group) {
        // A page on its way out no longer takes presses.
        group->SetBlocksRaycasts(false);
        engine::Ref<engine::ui::CanvasGroup> ref(group);
        engine::Ref<ViewPage> self(this);
        fade_ = engine::Tweens()
                    .To([ref] { return ref ? ref->alpha() : 0.f; },
                        [ref](float a) {
                            if (ref)
                                ref->SetAlpha(a);
                        },
                        0.f, kFadeSeconds)
                    .SetEase(engine::Ease::Linear)
                    .SetUpdate(true)
                    .SetTarget(group)
                    .SetLink(group->LifeToken())
                    .OnComplete([self] {
                        if (self)
                            self->gameObject()->SetActive(false);
                    });
    } else {
        gameObject()->SetActive(false);
    }
    if (isShowInt)
        ServicesFacade::Instance().ShowInters("ViewPage", "ViewHide", [] {});
}

void ViewPage::PlayClick() {
    MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
}

}  // namespace arcade
