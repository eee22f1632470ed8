#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"
#include "game/rules/BubbleOffers.h"
#include "game/state/MeterCounts.h"

// The offer bubble at the board's right edge: every 15 s one offer slides in
// for 15 s; taking it, for cash or for a rewarded video, puts a bonus piece on
// the tray or gives 20 coins. A scene object: it starts its cycle when the
// scene creates it.
class OfferBubbleView : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    // Puts the bubble into the loaded scene's main layer, under the HUD.
    static OfferBubbleView* CreateInScene();

    using Offer = BubbleOffers::Offer;
    static constexpr int kPrizeOffer = BubbleOffers::kPrizeOffer;
    static constexpr int kPrizeFallback = BubbleOffers::kPrizeFallback;
    static constexpr int kOfferCoins = BubbleOffers::kOfferCoins;
    static constexpr float kSlide = 200.f;
    static constexpr float kSlideSeconds = 0.5f;

    // The offers' buttons, in offer-number order; each may hold "cash" (its
    // price tag, the price at "cash/bg/Text") and "ad" (the video mark).
    std::vector<engine::Ref<engine::ui::Button>> Activity;

    void PoolAwake() override;
    // The bubble hides while a pop-up is up: its edges would show beside it.
    void LateUpdate() override;
    // The bubble lies under every page: the back key goes past it.
    bool OnBack() override { return false; }

    // Draws an offer (BubbleOffers::Draw) and shows it; it leaves again
    // after _time seconds.
    void OpenActivity();
    // Slides the offer out, then waits _time seconds for the next.
    void CloseActivity();
    // Gives offer `index`'s reward (its coins counted on the meter under
    // `source`: what the player paid with) and waits _time seconds for the
    // next.
    void OnClick(int index, MeterSource source);
    // Slides offer `index` in with its price, or its video mark when the
    // cash balance does not cover the price.
    void ShowOffer(int index);

    int Index() const { return _index; }
    int Cash() const { return _cash; }
    bool IsAd() const { return _isAd; }
    // Whether an offer is on screen.
    bool IsOpen() const;
    float WaitSeconds() const { return _time; }

private:
    void Press(int index);
    void Reward(int index, MeterSource source);
    void ScheduleOpen();
    void Slide(int index, float to, std::function<void()> done);

    float _time = 15.f;
    int _index = -1;
    int _cash = 0;
    bool _isAd = false;
    engine::Tween _close;
    engine::Tween _open;
    engine::Tween _slide;
};
