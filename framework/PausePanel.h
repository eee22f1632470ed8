#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

namespace arcade {

// The sound-settings page: three switches (music, effects, vibration), each a
// button with a check mark that shows the stored switch. Any of the buttons
// and marks may be absent.
class PausePanel : public ViewPage {
public:
    engine::Ref<engine::ui::Button> _bgMusicBtn;
    engine::Ref<engine::GameObject> _bgMusicCheck;
    engine::Ref<engine::ui::Button> _effectMusicBtn;
    engine::Ref<engine::GameObject> _effectMusicCheck;
    engine::Ref<engine::ui::Button> _shakeBtn;
    engine::Ref<engine::GameObject> _shakeCheck;

    void PoolAwake() override;
    // The base show, then every present check mark reflects its switch.
    void Show() override;

    // Each flips its switch (saved by MusicUtil) and its check mark.
    virtual void BgMusicOnClick();
    virtual void EffectMusicOnClick();
    virtual void ShakeOnClick();
};

}  // namespace arcade
