#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"

// "You've received N CASH": a collect button that pays the count once per
// showing, with a burst of cash chips from the page to the cash counter.
class Vo_ReceiveCashPanel : public Zorl::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::UIRect> coinPos;
    engine::Ref<engine::ui::Text> amount;
    engine::Ref<engine::ui::Text> CashText;
    // The collect button.
    engine::Ref<engine::ui::Button> btn_Double;

    void PoolAwake() override;
    // Plays "trade" and offers an interstitial on the next hide.
    void Show() override;
    // Back collects, as the page's only control does.
    bool OnBack() override;

    void SetCashCount(int count);
    // The cash balance with two decimals.
    void RefreshCashUI();
    // Pays the count (once per showing) and hides the page 1 s later.
    void Collect();

    int Count() const { return _count; }
    bool Collected() const { return _collected; }

    // Opens the page with `count` cash to collect.
    static Vo_ReceiveCashPanel* Open(int count);

private:
    int _count = 0;
    bool _collected = false;
    // Bumped by every showing, so that a late hide of an earlier collect
    // leaves a later showing on screen.
    int _showing = 0;
};
