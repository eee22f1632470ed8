#include "screens/popups/Vo_PreloadPanel.h"

#include <string>

#include "engine/tween/TweenManager.h"
#include "game/state/Vo_GameMgr.h"

void Vo_PreloadPanel::Start() {
    if (engine::ui::Text* t = versionTxt.Get())
        t->SetText(std::string("v ") + COIN_VERSION);
    engine::Ref<Vo_PreloadPanel> self(this);
    engine::ui::Slider* slider = GameSlider.Get();
    auto done = [self] {
        if (!self)
            return;
        self->Hide();
        Vo_GameMgr::Instance()->StartGame();
    };
    if (!slider) {
        engine::Tweens().DelayedCall(kFillSeconds, done);
        return;
    }
    engine::Ref<engine::ui::Slider> ref(slider);
    engine::Tweens()
        .To([ref] { return ref ? ref->value() : 1.f; },
            [ref](float v) {
                if (ref)
                    ref->SetValueWithoutNotify(v);
            },
            1.f, kFillSeconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(slider)
        .OnComplete(done);
}
