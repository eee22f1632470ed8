#include "framework/CheckClickUIObj.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "framework/UIObjectMask.h"

namespace Zorl {

bool CheckClickUIObj::CheckGuiRaycastObjects() {
    engine::ui::PointerEventData data;
    data.position = engine::Input::mousePosition();
    data.pressPosition = data.position;
    std::vector<engine::ui::RaycastResult> results;
    for (engine::ui::GraphicRaycaster* caster : UIObjectMask::Live())
        caster->Raycast(data, results);
    // TODO(Vo_CardPanel): also true while the flip-card game is open (isOpenCard).
    return !results.empty();
}

}  // namespace Zorl
