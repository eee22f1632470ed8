#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"

// "You've received N coins": a collect button that pays the count once per
// showing, with a burst of coin chips from the page to the coin counter.
class Vo_ReceiveCoinPanel : public Zorl::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::UIRect> coinPos;
    engine::Ref<engine::ui::Text> amount;
    engine::Ref<engine::ui::Text> CoinText;
    // The collect button.
    engine::Ref<engine::ui::Button> btn_Double;

    void PoolAwake() override;
    // Plays "trade" and offers an interstitial on the next hide.
    void Show() override;

    void SetCoinCount(int count);
    // The coin balance with two decimals.
    void RefreshCoinUI();
    // Pays the count (once per showing) and hides the page 1 s later.
    void Collect();

    int Count() const { return _count; }
    // Whether this showing has been paid.
    bool Collected() const { return _collected; }
    static constexpr float kHideDelay = 1.f;

private:
    int _count = 0;
    bool _collected = false;
    // Bumped by every showing, so that a late hide of an earlier collect
    // leaves a later showing on screen.
    int _showing = 0;
};
