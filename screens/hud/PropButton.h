#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"

// The prop button of the HUD, reached through the view manager like a page:
// the plain icon when no prop is ready, else the ready prop's icon with its
// stock count.
class PropButton : public arcade::ViewPage {
public:
    engine::Ref<engine::GameObject> Common;
    // One icon per prop index: 0 bomb, 1 hammer, 2 shake.
    std::vector<engine::Ref<engine::GameObject>> Skills;
    // Its parent object is the count badge.
    engine::Ref<engine::ui::Text> PropCount;

    // -1 (or any index that is not a prop): the plain icon, no badge. 0 to 2:
    // only that prop's icon, with the badge showing its stock.
    void SetSkills(int propIndex);
    // The stock of prop `propIndex` into the badge; other indices change nothing.
    void RefreshUI(int propIndex);

    // The prop button of the HUD, creating the HUD (hidden) when needed.
    static PropButton* Page();
};
