#include "screens/minigames/TicketShopPanel.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

namespace {

void Sound(const char* clip) {
    arcade::MusicUtil::Instance()->PlayEffectMusic(clip, false, false);
}

}  // namespace

void TicketShopPanel::PoolAwake() {
    ViewPage::PoolAwake();
    if (engine::ui::Button* b = btn_Buy.Get())
        if (engine::Transform* label = b->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<engine::ui::Text>())
                t->SetText(LanguageManager::Instance()->Format(
                    "lottery_buy", {std::to_string(static_cast<int>(kPrice))}));
    engine::Ref<TicketShopPanel> self(this);
    if (engine::ui::Button* b = btn_Buy.Get())
        b->onClick.AddListener([self] {
            Sound("button_click");
            if (self)
                self->OnBuy();
        });
    if (engine::ui::Button* b = btn_Ad.Get())
        b->onClick.AddListener([self] {
            Sound("button_click");
            if (self)
                self->OnAd();
        });
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            Sound("button_click");
            if (self)
                self->Hide();
        });
}

void TicketShopPanel::ShowAdBtn(bool b) {
    if (btn_Ad)
        btn_Ad->gameObject()->SetActive(b);
    if (btn_Buy)
        btn_Buy->gameObject()->SetActive(!b);
}

void TicketShopPanel::OnBuy() {
    GameSession* mgr = GameSession::Existing();
    if (!mgr || !IsOnScreen())
        return;
    if (!mgr->AddCash(-kPrice, glm::vec3(0.f), "", 1.f))
        return;
    isShowInt = true;
    Hide();
    mgr->AddScratchCardCount(1, glm::vec3(0.f), false);
}

void TicketShopPanel::OnAd() {
    if (_waiting)
        return;
    _waiting = true;
    engine::Ref<TicketShopPanel> self(this);
    GameSession::Instance()->LookVideo("BuyLotteryPanel", "ScratchCard", [self](bool ok) {
        TicketShopPanel* p = self.Get();
        if (!p)
            return;
        p->_waiting = false;
        p->isShowInt = false;
        // A reward that comes back after the shop was closed still pays.
        if (!ok)
            return;
        if (p->IsOnScreen())
            p->Hide();
        if (GameSession* mgr = GameSession::Existing())
            mgr->AddScratchCardCount(1, glm::vec3(0.f), false);
    });
}

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};

}  // namespace

void TicketShopPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<TicketShopPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "", {840.f, 820.f});
    KeyedText::Key(parts.title, "lottery_title");
    engine::ui::UIRect* card = parts.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 170.f}, 280.f, "\U0001F39F\uFE0F",
                           glm::vec4(0.75f, 0.45f, 1.f, 0.5f));
    KeyedText::Key(PopupFrame::Body(card, "Text", {0.f, -40.f}, {720.f, 120.f}, ""), "lottery_body",
                   28.f);
    page->btn_Buy = engine::Ref<engine::ui::Button>(
        PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 70.f}, {560.f, 140.f}));
    KeyedText::Button(page->btn_Buy.Get(), "");
    page->btn_Ad = engine::Ref<engine::ui::Button>(
        PopupFrame::VideoButton(card, "", kBottom, {0.f, 70.f}, {560.f, 140.f}));
    KeyedText::Button(page->btn_Ad.Get(), "lottery_free_ticket");
    page->btn_Close = engine::Ref<engine::ui::Button>(PopupFrame::CloseButton(card));
}
