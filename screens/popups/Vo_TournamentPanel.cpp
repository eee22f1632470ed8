#include "screens/popups/Vo_TournamentPanel.h"

#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void Vo_TournamentPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<Vo_TournamentPanel>(root, ViewTemplates::kLayerPopup);
    Build(root, *page,
          {"LEVEL RUSH",
           "\U0001F3C6",
           glm::vec4(1.f, 0.8f, 0.3f, 0.5f),
           {{"\u2B50", "Every coin you push over the edge fills your XP bar a little."},
            {"\U0001F381", "Each new level pays a coin bonus, and higher levels pay more."},
            {"\U0001F69C",
             "Every third level, and every level from 21 on, the pusher makes a big push and lays "
             "fresh coins."}}});
}
