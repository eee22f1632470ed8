#include "screens/popups/CoinRegenerationPanel.h"

#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void CoinRegenerationPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<CoinRegenerationPanel>(root, ViewTemplates::kLayerPopup);
    Build(root, *page,
          {"popup_free_coins",
           "\u23F3",
           glm::vec4(1.f, 0.8f, 0.3f, 0.5f),
           {{"\u23F1\uFE0F", "regen_line1"},
            {"\U0001FA99", "regen_line2"},
            {"\U0001F319", "regen_line3"}}});
}
