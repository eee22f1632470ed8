#include "screens/popups/Vo_CoinRegenerationPanel.h"

#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void Vo_CoinRegenerationPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<Vo_CoinRegenerationPanel>(root, ViewTemplates::kLayerPopup);
    Build(root, *page,
          {"FREE COINS",
           "\u23F3",
           glm::vec4(1.f, 0.8f, 0.3f, 0.5f),
           {{"\u23F1\uFE0F",
             "Below 30 coins, a new coin drops into your balance about every 30 seconds."},
            {"\U0001FA99", "The timer beside the XP bar counts down to your next coin."},
            {"\U0001F319",
             "Away for 5 minutes or more? Nimsy keeps one coin for every 5 minutes, filling "
             "your balance up to 60."}}});
}
