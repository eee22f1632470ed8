#include "screens/popups/Vo_CashBankruptPanel.h"

#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/state/Vo_GameMgr.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"
#include "screens/popups/Vo_ReceiveCashPanel.h"
#include "screens/shop/Vo_ShopPanel.h"

void Vo_CashBankruptPanel::PoolAwake() {
    ViewPage::PoolAwake();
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
    Vo_GameMgr::Instance()->LookVideo("CashBankruptPanel", "btn_Video", [self](bool ok) {
        if (!ok || !self)
            return;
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
    UIRect* card = PopupFrame::Build(root, "OUT OF CASH", {840.f, 900.f}).card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 200.f}, 280.f, kFlyingMoney,
                           glm::vec4(0.4f, 1.f, 0.5f, 0.4f));
    PopupFrame::Body(card, "Body", {0.f, -10.f}, {720.f, 130.f},
                     "Not enough cash for that.\nWatch a short video for " +
                         std::to_string(kVideoCash) + " free cash!");
    page->btn_Video = Ref<Button>(PopupFrame::VideoButton(
        card, "+" + std::to_string(kVideoCash) + " CASH", kBottom, {0.f, 224.f}));
    page->btn_Buy = Ref<Button>(PopupFrame::PrimaryButton(card, "SHOP", kBottom, {0.f, 64.f}));
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));
}
