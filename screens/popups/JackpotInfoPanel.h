#pragma once

#include "engine/scene/GameObject.h"
#include "screens/popups/InfoPage.h"

// What the jackpot piece does when it is won.
class JackpotInfoPanel : public InfoPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
};
