#include "screens/popups/Vo_ReceiveCashPanel.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/state/Vo_GameMgr.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/Theme.h"
#include "screens/hud/Vo_MainUIPanel.h"

void Vo_ReceiveCashPanel::PoolAwake() {
    ViewPage::PoolAwake();
    if (engine::ui::Button* b = btn_Double.Get()) {
        engine::Ref<Vo_ReceiveCashPanel> self(this);
        b->onClick.AddListener([self] {
            if (self)
                self->Collect();
        });
    }
}

// The page has to exist before it can take a count, hence show first, then set: Open(4) ends in
// SetCount(4, "receive_cash"). The result is null when no page was shown, so callers have to test
// it.
Vo_ReceiveCashPanel* Vo_ReceiveCashPanel::Open(int count) {
    Vo_ReceiveCashPanel* page = Zorl::ViewMgr::ShowViewPage<Vo_ReceiveCashPanel>();
    if (page)
        page->SetCashCount(count);
    return page;
}

void Vo_ReceiveCashPanel::Show() {
    ViewPage::Show();
    ++_showing;
    _collected = false;
    RefreshCashUI();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("trade", false, false);
    isShowInt = true;
}

bool Vo_ReceiveCashPanel::OnBack() {
    Collect();
    return true;
}

void Vo_ReceiveCashPanel::SetCashCount(int count) {
    _count = count;
    if (engine::ui::Text* t = amount.Get())
        t->SetText(LanguageManager::Instance()->Format("receive_cash", {std::to_string(count)}));
}

void Vo_ReceiveCashPanel::RefreshCashUI() {
    Vo_GameMgr* mgr = Vo_GameMgr::Existing();
    if (engine::ui::Text* t = CashText.Get(); t && mgr && mgr->Info)
        t->SetText(Vo_MainUIPanel::FormatCash(mgr->Info->CashAmount));
}

void Vo_ReceiveCashPanel::Collect() {
    if (!_collected) {
        _collected = true;
        isShowInt = false;
        auto* rect = gameObject()->GetComponent<engine::ui::UIRect>();
        const glm::vec3 from = HudFrame::WorldOf(rect);
        const glm::vec3 to = HudFrame::WorldOf(coinPos.Get());
        engine::Ref<Vo_ReceiveCashPanel> self(this);
        const int showing = _showing;
        Vo_GameMgr::Instance()->AddCashUI(_count, from, to, transform(), [self, showing] {
            if (self && self->_showing == showing)
                self->Hide();
        });
        Vo_MainUIPanel::DressChips(transform(), "Vo_CashChipAnimUI");
    }
    Zorl::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
}

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr const char* kCash = "\U0001F4B5";

}  // namespace

void Vo_ReceiveCashPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<Vo_ReceiveCashPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "FREE CASH", {840.f, 800.f});
    parts.title->gameObject()->AddComponent<LanguageText>()->LanguageKey = "popup_free_cash";
    UIRect* card = parts.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 170.f}, 300.f, kCash,
                           glm::vec4(0.4f, 1.f, 0.5f, 0.45f));
    page->amount =
        Ref<Text>(Theme::Label(Theme::Node("amount", card, kCentre, {0.f, -20.f}, {760.f, 110.f}),
                               "", Theme::kBody, 46.f, Theme::kText));
    UIRect* balance = Theme::Node("Balance", card, kCentre, {0.f, -122.f}, {380.f, 76.f});
    Theme::Panel(balance, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", balance, kLeft, {44.f, 0.f}, {64.f, 64.f}), kCash, 46.f);
    page->CashText = Ref<Text>(
        Theme::Number(Theme::Node("CashText", balance, kLeft, kLeft, {86.f, 0.f}, {270.f, 64.f}),
                      "0.00", 44.f, Theme::kCash));
    page->btn_Double =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "COLLECT", kBottom, {0.f, 64.f}));
    if (Text* label = page->btn_Double->gameObject()->GetComponentInChildren<Text>(true))
        label->gameObject()->AddComponent<LanguageText>()->LanguageKey = "popup_collect";
    // Where the HUD's cash counter is.
    page->coinPos = Ref<UIRect>(
        Theme::Node("coinPos", UIRect::Of(root), kTop, Vo_MainUIPanel::kCashIconAt, {8.f, 8.f}));
}
