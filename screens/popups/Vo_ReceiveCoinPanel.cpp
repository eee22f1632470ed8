#include "screens/popups/Vo_ReceiveCoinPanel.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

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

bool Vo_ReceiveCoinPanel::OnBack() {
    Collect();
    return true;
}

void Vo_ReceiveCoinPanel::SetCoinCount(int count) {
    _count = count;
    if (engine::ui::Text* t = amount.Get())
        t->SetText(LanguageManager::Instance()->Format("receive_coins", {std::to_string(count)}));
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

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr const char* kCoin = "\U0001FA99";

}  // namespace

void Vo_ReceiveCoinPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<Vo_ReceiveCoinPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "FREE COINS", {840.f, 800.f});
    parts.title->gameObject()->AddComponent<LanguageText>()->LanguageKey = "popup_free_coins";
    UIRect* card = parts.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 170.f}, 300.f, kCoin,
                           glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    page->amount =
        Ref<Text>(Theme::Label(Theme::Node("amount", card, kCentre, {0.f, -20.f}, {760.f, 110.f}),
                               "", Theme::kBody, 46.f, Theme::kText));
    UIRect* balance = Theme::Node("Balance", card, kCentre, {0.f, -122.f}, {380.f, 76.f});
    Theme::Panel(balance, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", balance, kLeft, {44.f, 0.f}, {64.f, 64.f}), kCoin, 46.f);
    page->CoinText = Ref<Text>(Theme::Number(
        Theme::Node("CoinText", balance, kLeft, kLeft, {86.f, 0.f}, {270.f, 64.f}), "0.00", 44.f));
    page->btn_Double =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "COLLECT", kBottom, {0.f, 64.f}));
    if (Text* label = page->btn_Double->gameObject()->GetComponentInChildren<Text>(true))
        label->gameObject()->AddComponent<LanguageText>()->LanguageKey = "popup_collect";
    // Where the HUD's coin counter is.
    page->coinPos = Ref<UIRect>(
        Theme::Node("coinPos", UIRect::Of(root), kTop, Vo_MainUIPanel::kCoinIconAt, {8.f, 8.f}));
}
