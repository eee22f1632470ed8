#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

// The ticket shop over the scratch cards: one scratch-card ticket for 4 cash,
// or for a rewarded video.
class TicketShopPanel : public arcade::ViewPage {
public:
    static constexpr float kPrice = 4.f;

    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Button> btn_Buy, btn_Ad, btn_Close;

    void PoolAwake() override;
    // Shows the video button exactly when `b`, the buy button otherwise.
    void ShowAdBtn(bool b);

private:
    void OnBuy();
    void OnAd();
    // A video answer is awaited; a second press asks for nothing more.
    bool _waiting = false;
};
