/*
 * Offers two ways out when cash runs short: the shop, or a rewarded video. PoolAwake writes the
 * video's amount into the texts and wires the buttons; Buy swaps this page for the shop, while
 * Video waits for the ad's result and then hands over to the receive page. No cash is added here;
 * the amount is only passed on.
 */
#include "screens/popups/Vo_CashBankruptPanel.h"

#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/state/Vo_GameMgr.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"
#include "screens/popups/Vo_ReceiveCashPanel.h"
#include "screens/shop/Vo_ShopPanel.h"

void Vo_CashBankruptPanel::PoolAwake() {
    ViewPage::PoolAwake();
    LanguageManager* texts = LanguageManager::Instance();
    // The same constant goes to the receive page in Video, so the promised amount and the one
    // handed over stay equal.
    const std::string cash = std::to_string(kVideoCash);
    if (engine::ui::Text* t = Body.Get())
        t->SetText(texts->Format("bankrupt_body", {cash}));
    // The caption is found by its node name, so renaming the button's "Label" child would leave it
    // without the amount.
    if (engine::ui::Button* b = btn_Video.Get())
        if (engine::Transform* label = b->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<engine::ui::Text>())
                t->SetText(texts->Format("bankrupt_video", {cash}));
    engine::Ref<Vo_CashBankruptPanel> self(this);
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
            Zorl::ViewPage::PlayClick();
        });
}

void Vo_CashBankruptPanel::Buy() {
    Hide();
    Zorl::ViewMgr::ShowViewPage<Vo_ShopPanel>();
    Zorl::ViewPage::PlayClick();
}

void Vo_CashBankruptPanel::Video() {
    Zorl::ViewPage::PlayClick();
    engine::Ref<Vo_CashBankruptPanel> self(this);
    // The result arrives later, when the page may be gone, so self is tested along with ok. After
    // a failed or abandoned video the page stays open and both offers remain.
    Vo_GameMgr::Instance()->LookVideo("CashBankruptPanel", "btn_Video", [self](bool ok) {
        if (!ok || !self)
            return;
        // This page is hidden before the next one opens, so the two are not stacked.
        self->Hide();
        Vo_ReceiveCashPanel::Open(kVideoCash);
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

void Vo_CashBankruptPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<Vo_CashBankruptPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {840.f, 900.f});
    KeyedText::Key(frame.title, "bankrupt_title");
    UIRect* card = frame.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 200.f}, 280.f, kFlyingMoney,
                           glm::vec4(0.4f, 1.f, 0.5f, 0.4f));
    // Left empty in the template because the sentence contains the amount, which PoolAwake formats
    // in.
    page->Body = Ref<engine::ui::Text>(KeyedText::Patterned(
        PopupFrame::Body(card, "Body", {0.f, -10.f}, {720.f, 130.f}, ""), 28.f));
    page->btn_Video = Ref<Button>(PopupFrame::VideoButton(card, "", kBottom, {0.f, 224.f}));
    KeyedText::Button(page->btn_Video.Get(), "");
    page->btn_Buy = Ref<Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->btn_Buy.Get(), "hud_shop");
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));
}
