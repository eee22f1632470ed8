#include "screens/popups/OfflineBonusPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/Theme.h"
#include "screens/popups/CoinRegenerationPanel.h"

void OfflineBonusPanel::PoolAwake() {
    ViewPage::PoolAwake();
    arcade::WireButton(btn_Close, this, &OfflineBonusPanel::OnCollect);
    arcade::WireButton(btn_Video, this, &OfflineBonusPanel::OnVideo);
    arcade::WireButton(btn_tip, this, &OfflineBonusPanel::OnTip);
}

void OfflineBonusPanel::Show() {
    ViewPage::Show();
    _paid = false;
    GameSession* mgr = GameSession::Existing();
    _coin = mgr ? mgr->CoinsOffered(MeterSource::Offline) : 0;
    const std::string n = std::to_string(_coin);
    if (engine::ui::Text* t = maxTxt.Get())
        t->SetText(n);
    if (engine::ui::Text* t = text.Get())
        t->SetText(LanguageManager::Instance()->Format("bonus_coin_body", {n}));
}

bool OfflineBonusPanel::OnBack() {
    OnCollect();
    return true;
}

void OfflineBonusPanel::Pay(int times) {
    if (_paid)
        return;
    _paid = true;
    GameSession::Instance()->PayOffered(
        MeterSource::Offline, times,
        HudFrame::WorldOf(gameObject()->GetComponent<engine::ui::UIRect>()));
    Hide();
}

void OfflineBonusPanel::OnCollect() {
    isShowInt = true;
    Pay(1);
    arcade::ViewPage::PlayClick();
}

void OfflineBonusPanel::OnVideo() {
    isShowInt = false;
    arcade::ViewPage::PlayClick();
    if (_paid)
        return;
    engine::Ref<OfflineBonusPanel> self(this);
    GameSession::Instance()->LookVideo("BonusCoinPanel", "DoubleCoin", [self](bool ok) {
        if (OfflineBonusPanel* p = self.Get(); p && ok)
            p->Pay(2);
    });
}

void OfflineBonusPanel::OnTip() {
    arcade::ViewMgr::ShowViewPage<CoinRegenerationPanel>();
    arcade::ViewPage::PlayClick();
}

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr const char* kCoin = "\U0001FA99";

}  // namespace

void OfflineBonusPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<OfflineBonusPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {860.f, 1000.f});
    KeyedText::Key(frame.title, "bonus_coin_title");
    UIRect* card = frame.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 250.f}, 300.f, kCoin,
                           glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    page->maxTxt = Ref<Text>(PopupFrame::Amount(card, "maxTxt", {0.f, 60.f}, "0"));
    Text* body = PopupFrame::Body(card, "text", {0.f, -70.f}, {740.f, 130.f}, "");
    body->SetRichText(true);
    KeyedText::Patterned(body, 28.f);
    page->text = Ref<Text>(body);
    page->btn_Video =
        Ref<engine::ui::Button>(PopupFrame::VideoButton(card, "", kBottom, {0.f, 220.f}));
    KeyedText::Button(page->btn_Video.Get(), "bonus_double");
    page->btn_Close =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->btn_Close.Get(), "popup_collect");
    UIRect* tip = Theme::Node("btn_tip", card, {0.f, 1.f}, kCentre, {70.f, -150.f}, {90.f, 90.f});
    page->btn_tip = Ref<engine::ui::Button>(
        Theme::MakeButton(tip, Theme::kButton, Theme::kButtonRim, Theme::Circle()));
    Theme::Label(Theme::Fill("Label", tip), "?", Theme::kHeading, 54.f, Theme::kText);
}
