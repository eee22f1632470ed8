#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Button;
class Text;
class UIRect;
}  // namespace engine::ui

// The banner ad strip the simulated ad network shows, drawn where a phone's
// banner sits: along the bottom edge of the screen, the height of a 320 x 50
// banner scaled to the 1080 width. It shows one of the game's own promos (an
// icon, a line, a small "Ad" mark) and a PLAY button that opens what the
// promo offers, after telling the network of the click. While it shows, the
// view manager's layers stop above it, so no page or HUD control lies under
// it.
class AdBanner : public engine::Component {
public:
    static inline engine::Ref<AdBanner> Instance;
    // 50 / 320 of the 1080-unit width.
    static constexpr float kHeight = 169.f;

    engine::Ref<engine::ui::UIRect> Strip;
    engine::Ref<engine::ui::Text> Art;
    engine::Ref<engine::ui::Text> Line;
    engine::Ref<engine::ui::Text> Subline;
    engine::Ref<engine::ui::Button> btn_Play;

    // What the ad network's presenter calls; `clicked` reports a press on
    // PLAY to it. Before the interface exists the state is kept and applied
    // when the banner is built.
    static void ShowBanner(const std::string& adId, std::function<void()> clicked = {});
    static void HideBanner();
    static bool Showing() { return showing_; }
    // Forgets the banner's state (tests and a fresh run).
    static void Reset();
    // PLAY: reports the click and opens what the promo shown offers.
    static void Play();
    // The table key of the promo shown (its line).
    static const char* PromoLine();

    // Adds the banner (hidden) as the last child of the UI root's rect.
    static AdBanner* BuildUnder(engine::ui::UIRect* uiRoot);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Apply();
    void ApplyInset();
    float inset_ = 0.f;

    static inline bool showing_ = false;
    static inline std::string adId_;
    static inline std::function<void()> clicked_;
};
