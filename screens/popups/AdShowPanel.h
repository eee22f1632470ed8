#pragma once

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/ad/AdPresenter.h"
#include "framework/ViewPage.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The full-screen page the simulated ad network shows its ads on: a house ad
// for one of the game's features, a countdown, then a close control. A
// rewarded ad earns its reward when the countdown ends; closing earlier is not
// possible (the close control appears only then).
class AdShowPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Text> Title;
    engine::Ref<engine::ui::Text> Pitch;
    engine::Ref<engine::ui::Text> Countdown;
    engine::Ref<engine::ui::Text> Art;
    engine::Ref<engine::ui::Button> btn_Close;

    void PoolAwake() override;
    void Update() override;
    // Closes the ad once its close control is up; until then the key is
    // taken and the ad goes on.
    bool OnBack() override;

    // Puts `ad` on screen and reports through `callbacks`.
    void Present(const engine::AdPresentation& ad, engine::AdPresenterCallbacks callbacks);
    bool IsPresenting() const { return presenting_; }
    float RemainingSeconds() const { return remaining_; }

    // What the ad network shows its full-screen ads with: this page.
    static std::shared_ptr<engine::AdPresenter> MakePresenter();

private:
    void OnClose();

    engine::AdPresenterCallbacks callbacks_;
    bool presenting_ = false;
    bool countdownDone_ = false;
    bool rewarded_ = false;
    float remaining_ = 0.f;
    int shownSecond_ = -1;
};
