#pragma once

#include "engine/scene/GameObject.h"
#include "screens/popups/Vo_InfoPage.h"

// What the jackpot piece does when it is won.
class Vo_JackpotTipPanel : public Vo_InfoPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
};
