#include "screens/popups/Vo_JackpotTipPanel.h"

#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void Vo_JackpotTipPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<Vo_JackpotTipPanel>(root, ViewTemplates::kLayerPopup);
    Build(
        root, *page,
        {"JACKPOT",
         "\U0001F3B0",
         glm::vec4(1.f, 0.45f, 0.3f, 0.5f),
         {{"\U0001F3AF", "Jackpot pieces turn up among your drops. Push one over the front edge!"},
          {"\u2194\uFE0F",
           "The winning box then stretches over both side gutters for about half a minute."},
          {"\U0001FA99", "While it is wide, pieces sliding off the sides are yours too."}}});
}
