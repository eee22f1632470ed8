#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"

// The page shown while the game loads: a bar that fills over 1.5 s and the
// application's version. When the bar is full the page hides and the game
// starts.
class Vo_PreloadPanel : public Zorl::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Slider> GameSlider;
    engine::Ref<engine::ui::Text> versionTxt;

    void Start() override;

    static constexpr float kFillSeconds = 1.5f;
};
