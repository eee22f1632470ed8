#include "screens/popups/LevelEventPanel.h"

#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void LevelEventPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<LevelEventPanel>(root, ViewTemplates::kLayerPopup);
    Build(root, *page,
          {"tournament_title",
           "\U0001F3C6",
           glm::vec4(1.f, 0.8f, 0.3f, 0.5f),
           {{"\u2B50", "tournament_line1"},
            {"\U0001F381", "tournament_line2"},
            {"\U0001F69C", "tournament_line3"}}});
}
