#include "screens/popups/ReceivePanel.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "localisation/LanguageManager.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"

void ReceivePanel::PoolAwake() {
    ViewPage::PoolAwake();
    BindBalance(balances_);
    if (engine::ui::Button* b = btn_Double.Get()) {
        engine::Ref<ReceivePanel> self(this);
        b->onClick.AddListener([self] {
            if (self)
                self->Collect();
        });
    }
}

void ReceivePanel::Show() {
    ViewPage::Show();
    ++_showing;
    _collected = false;
    balances_.Refresh();
    arcade::MusicUtil::Instance()->PlayEffectMusic("trade", false, false);
    isShowInt = true;
}

bool ReceivePanel::OnBack() {
    Collect();
    return true;
}

void ReceivePanel::SetCount(int count, const char* key) {
    _count = count;
    if (engine::ui::Text* t = amount.Get())
        t->SetText(LanguageManager::Instance()->Format(key, {std::to_string(count)}));
}

glm::vec3 ReceivePanel::Centre() {
    return HudFrame::WorldOf(gameObject()->GetComponent<engine::ui::UIRect>());
}

void ReceivePanel::Collect() {
    if (!_collected) {
        _collected = true;
        isShowInt = false;
        const glm::vec3 from = Centre();
        const glm::vec3 to = HudFrame::WorldOf(coinPos.Get());
        engine::Ref<ReceivePanel> self(this);
        const int showing = _showing;
        const int owed = std::exchange(_owing, 0);
        Credit(_count, owed, from, to, [self, showing] {
            if (self && self->_showing == showing)
                self->Hide();
        });
        HudPanel::DressChips(transform(), ChipType());
    }
    PlayClick();
}
