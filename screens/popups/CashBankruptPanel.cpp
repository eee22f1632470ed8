#include "screens/popups/CashBankruptPanel.h"

#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/shop/ShopPanel.h"

void CashBankruptPanel::PoolAwake() {
    ViewPage::PoolAwake();
    LanguageManager* texts = LanguageManager::Instance();
    const std::string cash = std::to_string(kVideoCash);
    if (engine::ui::Text* t = Body.Get())
        t->SetText(texts->Format("bankrupt_body", {cash}));
    if (engine::ui::Button* b = btn_Video.Get())
        if (engine::Transform* label = b->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<engine::ui::Text>())
                t->SetText(texts->Format("bankrupt_video", {cash}));
    engine::Ref<CashBankruptPanel> self(this);
    if (engine::ui::Button* b = btn_Buy.Get())
        b->onClick.AddListener([self] {
            if (self)
                self->Buy();
        });
    if (engine::ui::Button* b = btn_Video.Get())
        b->onClick.AddListener([self] {
            if (self)
                self->Video();
        });
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            if (self)
                self->Hide();
            arcade::ViewPage::PlayClick();
        });
}

void CashBankruptPanel::Buy() {
    Hide();
    arcade::ViewMgr::ShowViewPage<ShopPanel>();
    arcade::ViewPage::PlayClick();
}

void CashBankruptPanel::Video() {
    arcade::ViewPage::PlayClick();
    engine::Ref<CashBankruptPanel> self(this);
    GameSession::Instance()->LookVideo("CashBankruptPanel", "btn_Video", [self](bool ok) {
        if (!ok || !self)
            return;
        self->Hide();
        ReceiveCashPanel::Open(kVideoCash);
    });
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr const char* kFlyingMoney = "\U0001F4B8";

}  // namespace

void CashBankruptPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<CashBankruptPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {840.f, 900.f});
    KeyedText::Key(frame.title, "bankrupt_title");
    UIRect* card = frame.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 200.f}, 280.f, kFlyingMoney,
                           glm::vec4(0.4f, 1.f, 0.5f, 0.4f));
    page->Body = Ref<engine::ui::Text>(KeyedText::Patterned(
        PopupFrame::Body(card, "Body", {0.f, -10.f}, {720.f, 130.f}, ""), 28.f));
    page->btn_Video = Ref<Button>(PopupFrame::VideoButton(card, "", kBottom, {0.f, 224.f}));
    KeyedText::Button(page->btn_Video.Get(), "");
    page->btn_Buy = Ref<Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->btn_Buy.Get(), "hud_shop");
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));
}
