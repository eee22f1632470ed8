#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"

// The page shown while the game loads: a bar that fills over 1.5 s and the
// application's version. When the bar is full the page hides and the game
// starts. The boot scene shows the same look (its bar empty) from the first
// frame, and the page takes over from it without a fade.
class PreloadPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Slider> GameSlider;
    engine::Ref<engine::ui::Text> versionTxt;

    void Start() override;
    void Show() override;
    // The page's look as a scene object of its own, under a canvas of its
    // own: what the boot scene shows until the game scene's page is up.
    static engine::GameObject* CreateBootSplash();
    // The game is loading: the back key is taken and the page stays.
    bool OnBack() override { return true; }

    static constexpr float kFillSeconds = 1.5f;

private:
    struct Look {
        engine::ui::Slider* bar = nullptr;
        engine::ui::Text* version = nullptr;
    };
    static Look BuildLook(engine::ui::UIRect* r);
};
