/*
 * Restarts the card's opening scale on every enable, first killing running tweens so that a quick
 * reopening cannot mix two.
 */
#include "screens/PopupOpen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/Ease.h"

void PopupOpen::OnEnable() {
    engine::Transform* t = transform();
    engine::TransformTweens::Kill(t);
    t->SetLocalScale(glm::vec3(kFrom));
    engine::TransformTweens::Scale(t, glm::vec3(1.f), kSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
}
