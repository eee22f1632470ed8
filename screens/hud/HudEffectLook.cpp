#include "screens/hud/HudEffectLook.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "screens/hud/HudPop.h"
#include "screens/hud/Theme.h"

void HudEffectLook::Dress(engine::GameObject& root, const std::string& emoji,
                          const std::string& word, glm::vec4 glow, float size, float seconds,
                          bool keepClear) {
    using engine::ui::UIRect;
    UIRect* r = UIRect::Of(root);
    r->SetSize({size, size});
    UIRect* halo = Theme::Fill("Glow", r);
    halo->SetSizeDelta({size * 0.7f, size * 0.7f});
    Theme::Paint(halo, glow, Theme::Glow());
    Theme::Icon(Theme::Fill("Icon", r), emoji, size * 0.6f);
    if (!word.empty()) {
        UIRect* label =
            Theme::Node("Word", r, {0.5f, 0.f}, {0.f, -size * 0.1f}, {size * 2.f, size * 0.4f});
        engine::ui::Text* t =
            Theme::Label(label, word, Theme::kHeading, size * 0.28f, Theme::kGold);
        t->SetOutline(Theme::kNumberOutline, 4.f);
    }
    auto* pop = root.AddComponent<HudPop>();
    pop->lifetime = seconds;
    pop->hideAtEnd = false;
    pop->keepClear = keepClear;
}
