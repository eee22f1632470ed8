#include "screens/hud/HudPop.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"

void HudPop::OnEnable() {
    engine::Transform* t = transform();
    engine::TransformTweens::Kill(t);
    t->SetLocalScale(glm::vec3(1.f));
    engine::TransformTweens::PunchScale(t, glm::vec3(0.35f), 0.5f, 8, 0.8f);
    auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    group->SetAlpha(1.f);
    engine::Tweens().KillByTarget(group);
    engine::Ref<engine::ui::CanvasGroup> ref(group);
    engine::Tweens()
        .To([ref] { return ref ? ref->alpha() : 0.f; },
            [ref](float a) {
                if (ref)
                    ref->SetAlpha(a);
            },
            0.f, 0.4f)
        .SetDelay(lifetime > 0.4f ? lifetime - 0.4f : 0.f)
        .SetTarget(group)
        .SetLink(group->LifeToken());
    CancelInvoke("Hide");
    if (hideAtEnd)
        Invoke("Hide", lifetime, [this] { gameObject()->SetActive(false); });
}

void HudPop::OnDisable() {
    CancelInvoke("Hide");
}
