#pragma once

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/PoolBase.h"

namespace arcade {

// Base of every screen and pop-up: a single-instance pooled UI object that
// fades in and out on its own fading group. Pages are addressed by class
// through ViewMgr, never by handle.
class ViewPage : public PoolBase {
public:
    // Index of the layer container the page is created in; set by its template.
    int Layout = 0;

    // Sets up the fading group; derived pages call this first, then wire
    // their buttons.
    void PoolAwake() override;

    // Activates the page, brings it to the front of its layer and fades it in
    // from alpha 0 over 0.5 s of real time, cancelling any fade in progress.
    virtual void Show();
    virtual void SetAsLastSibling();
    // Fades out from the current alpha over 0.5 s of real time and then
    // deactivates, taking no presses meanwhile; offers an interstitial at
    // once when isShowInt is set.
    virtual void Hide();
    // Takes the fading group of the page's object, adding one if missing.
    virtual void SetCanvasGroup();
    // The back key reached this page, the top one on screen. True when the
    // page took it; by default it closes. Pages that stay under the others
    // (the HUD, the toasts) return false to let it through, pages that must
    // not be dismissed (loading) take it and stay.
    virtual bool OnBack();
    // Active and not on its way out.
    bool IsOnScreen() const;

    engine::ui::CanvasGroup* canvasGroup() const { return _canvasGroup.Get(); }
    bool IsShowInt() const { return isShowInt; }
    static constexpr float kFadeSeconds = 0.5f;
    // The press sound every page's buttons make.
    static void PlayClick();

protected:
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    bool isShowInt = false;

private:
    void StopFade();
    engine::Tween fade_;
};

}  // namespace arcade
