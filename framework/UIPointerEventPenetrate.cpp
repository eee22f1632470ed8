#include "framework/UIPointerEventPenetrate.h"

#include "engine/ui/EventSystem.h"

namespace arcade {

void UIPointerEventPenetrate::OnPointerClick(engine::ui::PointerEventData& eventData) {
    if (noLoopFlag)
        return;
    noLoopFlag = true;
    Psss(eventData, engine::ui::PointerEventKind::Click);
}

void UIPointerEventPenetrate::Psss(engine::ui::PointerEventData& data,
                                   engine::ui::PointerEventKind kind) {
    results.clear();
    engine::ui::EventSystem::Main().RaycastAll(data, results);
    const engine::GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
    // A copy of the hits: a handler may start another ray cast through us.
    const std::vector<engine::ui::RaycastResult> hits = results;
    for (const engine::ui::RaycastResult& hit : hits) {
        engine::GameObject* target = hit.gameObject.Get();
        // Neither the element the click arrived on nor this one gets it again.
        if (!target || target == current || target == gameObject())
            continue;
        if (engine::ui::EventSystem::Execute(target, kind, data))
            break;
    }
    noLoopFlag = false;
}

}  // namespace arcade
