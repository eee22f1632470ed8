#pragma once

#include "engine/scene/GameObject.h"
#include "screens/popups/InfoPage.h"

// The level event: experience, level-up bonuses and their pushes.
class LevelEventPanel : public InfoPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
};
