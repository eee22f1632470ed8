#include "framework/CheckClickUIObj.h"

#include <algorithm>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "framework/UIObjectMask.h"

namespace arcade {

void CheckClickUIObj::AddOpenGame(const bool* flag) {
    if (flag && std::find(openGames_.begin(), openGames_.end(), flag) == openGames_.end())
        openGames_.push_back(flag);
}

bool CheckClickUIObj::CheckGuiRaycastObjects() {
    for (const bool* open : openGames_)
        if (*open)
            return true;
    engine::ui::PointerEventData data;
    data.position = engine::Input::mousePosition();
    data.pressPosition = data.position;
    std::vector<engine::ui::RaycastResult> results;
    for (engine::ui::GraphicRaycaster* caster : UIObjectMask::Live())
        caster->Raycast(data, results);
    return !results.empty();
}

}  // namespace arcade
