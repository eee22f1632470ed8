#include "screens/popups/JackpotInfoPanel.h"

#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void JackpotInfoPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<JackpotInfoPanel>(root, ViewTemplates::kLayerPopup);
    Build(root, *page,
          {"hud_jackpot",
           "\U0001F3B0",
           glm::vec4(1.f, 0.45f, 0.3f, 0.5f),
           {{"\U0001F3AF", "jackpot_line1"},
            {"\u2194\uFE0F", "jackpot_line2"},
            {"\U0001FA99", "jackpot_line3"}}});
}
