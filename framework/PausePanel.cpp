#include "framework/PausePanel.h"

#include "framework/MusicUtil.h"

namespace arcade {
namespace {

// The call goes through a member pointer, so an override in a derived page is the one that runs.
// The Ref makes a click that outlives the page do nothing.
void Wire(const engine::Ref<engine::ui::Button>& button, PausePanel* page,
          void (PausePanel::*handler)()) {
    engine::ui::Button* b = button.Get();
    if (!b)
        return;
    engine::Ref<PausePanel> self(page);
    b->onClick.AddListener([self, handler] {
        if (PausePanel* p = self.Get())
            (p->*handler)();
    });
}

void ShowMark(const engine::Ref<engine::GameObject>& mark, bool on) {
    if (engine::GameObject* m = mark.Get())
        m->SetActive(on);
}

// Flips the switch the mark shows; true when it is now on. A missing mark
// counts as showing the switch off.
bool Flip(const engine::Ref<engine::GameObject>& mark) {
    engine::GameObject* m = mark.Get();
    const bool wasOn = m && m->activeSelf();
    ShowMark(mark, !wasOn);
    return !wasOn;
}

}  // namespace

void PausePanel::PoolAwake() {
    ViewPage::PoolAwake();
    Wire(_bgMusicBtn, this, &PausePanel::BgMusicOnClick);
    Wire(_effectMusicBtn, this, &PausePanel::EffectMusicOnClick);
    Wire(_shakeBtn, this, &PausePanel::ShakeOnClick);
}

void PausePanel::Show() {
    ViewPage::Show();
    const LocalMusicInfo& info = MusicUtil::Instance()->MusicInfo;
    ShowMark(_bgMusicCheck, info.IsBgMusic);
    ShowMark(_effectMusicCheck, info.IsEffectMusic);
    ShowMark(_shakeCheck, info.IsShake);
}

void PausePanel::BgMusicOnClick() {
    MusicUtil::Instance()->SetBgMusicSwitch(Flip(_bgMusicCheck));
}

void PausePanel::EffectMusicOnClick() {
    MusicUtil::Instance()->SetEffectMusicSwitch(Flip(_effectMusicCheck));
}

void PausePanel::ShakeOnClick() {
    MusicUtil::Instance()->SetShakeSwitch(Flip(_shakeCheck));
}

}  // namespace arcade
