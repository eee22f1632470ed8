#pragma once

#include "engine/scene/GameObject.h"
#include "screens/popups/InfoPage.h"

// How coins come back by themselves: below 30 coins, after a while away.
class CoinRegenerationPanel : public InfoPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
};
