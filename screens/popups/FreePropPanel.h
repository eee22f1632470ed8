#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

// A random prop fired for free after a rewarded video; opened by the HUD's
// prop button when no prop is ready.
class FreePropPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Button> FreeBtn;
    engine::Ref<engine::ui::Button> btn_Close;

    void PoolAwake() override;
    void Start() override;

private:
    void OnFree();
};
