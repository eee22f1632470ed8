#include "screens/popups/Vo_ReceiveCoinPanel.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "game/state/Vo_GameMgr.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/Vo_MainUIPanel.h"

void Vo_ReceiveCoinPanel::PoolAwake() {
    ViewPage::PoolAwake();
    if (engine::ui::Button* b = btn_Double.Get()) {
        engine::Ref<Vo_ReceiveCoinPanel> self(this);
        b->onClick.AddListener([self] {
            if (self)
                self->Collect();
        });
    }
}

void Vo_ReceiveCoinPanel::Show() {
    ViewPage::Show();
    ++_showing;
    _collected = false;
    RefreshCoinUI();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("trade", false, false);
    isShowInt = true;
}

void Vo_ReceiveCoinPanel::SetCoinCount(int count) {
    _count = count;
    if (engine::ui::Text* t = amount.Get())
        t->SetText("You've received " + std::to_string(count) + " coins ");
}

void Vo_ReceiveCoinPanel::RefreshCoinUI() {
    Vo_GameMgr* mgr = Vo_GameMgr::Existing();
    if (engine::ui::Text* t = CoinText.Get(); t && mgr && mgr->Info)
        t->SetText(Vo_MainUIPanel::FormatCash(static_cast<float>(mgr->Info->CoinAmount)));
}

void Vo_ReceiveCoinPanel::Collect() {
    if (!_collected) {
        _collected = true;
        isShowInt = false;
        auto* rect = gameObject()->GetComponent<engine::ui::UIRect>();
        const glm::vec3 from = HudFrame::WorldOf(rect);
        const glm::vec3 to = HudFrame::WorldOf(coinPos.Get());
        engine::Ref<Vo_ReceiveCoinPanel> self(this);
        const int showing = _showing;
        Vo_GameMgr::Instance()->AddCoinUI(_count, from, to, transform(), [self, showing] {
            if (self && self->_showing == showing)
                self->Hide();
        });
        Vo_MainUIPanel::DressChips(transform(), "Vo_CoinChipAnimUI");
    }
    Zorl::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
}
