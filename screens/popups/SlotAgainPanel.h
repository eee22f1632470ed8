#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

// After a losing board spin: one more ordinary spin of the board's slot
// machine for a rewarded video.
class SlotAgainPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Button> btn_Claim;
    engine::Ref<engine::ui::Button> btn_Close;

    void PoolAwake() override;

private:
    void OnClaim();
};
