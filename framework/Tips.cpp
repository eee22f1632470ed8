#include "framework/Tips.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace arcade {

void Tips::PoolAwake() {
    _startPos = glm::vec3(0.f, -50.f, 0.f);
    _endPos = glm::vec3(0.f, 50.f, 0.f);
    _tipsUI = engine::Ref<engine::ui::Image>(gameObject()->GetComponent<engine::ui::Image>());
    engine::ui::Text* text = nullptr;
    // The first child with a text anywhere below it wins; a text on the item itself is not looked
    // for.
    for (engine::Transform* child : transform()->children())
        if ((text = child->gameObject()->GetComponentInChildren<engine::ui::Text>(true)))
            break;
    _tipsText = engine::Ref<engine::ui::Text>(text);
}

void Tips::SetTipsText(const std::string& tips) {
    if (engine::ui::Text* t = _tipsText.Get())
        t->SetText(tips);
}

void Tips::FadeAlpha(engine::ui::Graphic* graphic, float to, float seconds, float delay,
                     bool returnWhenDone) {
    if (!graphic)
        return;
    // The tween's callbacks hold a Ref instead of the raw pointer, so a step taken after the
    // graphic is gone reads 0 and writes nothing.
    engine::Ref<engine::ui::Graphic> ref(graphic);
    engine::Tween t = engine::Tweens()
                          .To([ref] { return ref ? ref->alpha() : 0.f; },
                              [ref](float a) {
                                  if (ref)
                                      ref->SetAlpha(a);
                              },
                              to, seconds)
                          .SetEase(engine::Ease::Linear)
                          .SetDelay(delay)
                          .SetUpdate(true)
                          .SetTarget(graphic)
                          .SetLink(graphic->LifeToken());
    if (returnWhenDone) {
        engine::Ref<Tips> self(this);
        t.OnComplete([self] {
            if (self)
                self->EnqueueSelf();
        });
    }
}

void Tips::Initialize() {
    engine::ui::Image* backdrop = _tipsUI.Get();
    engine::ui::Text* text = _tipsText.Get();
    if (backdrop)
        backdrop->SetColor(glm::vec4(0.f, 0.f, 0.f, 0.f));
    // A reused item was left at y 50 by its last rise.
    transform()->SetLocalPosition(_startPos);
    FadeAlpha(backdrop, 0.5f, 1.f, 0.f, false);
    FadeAlpha(text, 1.f, 1.f, 0.f, false);
    // The fade-in ends at 1 s and this one starts at 1.5 s, so the two never drive the same alpha
    // at once. It ends at 1.5 + 0.5 = 2 s, together with the rise.
    FadeAlpha(backdrop, 0.f, 0.5f, 1.5f, false);
    FadeAlpha(text, 0.f, 0.5f, 1.5f, true);
    engine::TransformTweens::LocalMove(transform(), _endPos, 2.f).SetEase(engine::Ease::OutQuad);
    if (!text) {
        // Without a text the backdrop's fade-out ends the toast.
        engine::Ref<Tips> self(this);
        engine::Tweens().DelayedCall(
            2.f,
            [self] {
                if (self)
                    self->EnqueueSelf();
            },
            true);
    }
}

}  // namespace arcade
