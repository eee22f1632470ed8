#pragma once

#include <array>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

// Five boosts for cash. A boost the balance cannot cover opens the bankrupt
// page and leaves this one open; a paid one takes effect and closes it.
class BoostPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Button> widenboxBtn, wallBtn, pushattackBtn, coinshowerBtn, powerupBtn;
    engine::Ref<engine::ui::Button> btn_Close;

    enum class Effect { WidenBox, Wall, PushAttack, CoinShower, PowerUp };
    struct Boost {
        Effect effect;
        // Cash, whole units.
        int price;
        // The daily-quest kind the boost advances.
        int questKind;
    };
    // In button order: widen box, walls, push attack, coin shower, power-up.
    static const std::array<Boost, 5>& Boosts();

    void PoolAwake() override;
    // Spends the boost's price; if paid, applies it and hides the page.
    // Returns whether it was paid.
    bool Buy(Effect effect);

private:
    static void Apply(Effect effect);
};
