#include "screens/popups/ReceiveCashPanel.h"

#include <algorithm>

#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"

ReceiveCashPanel* ReceiveCashPanel::Open(int count) {
    ReceiveCashPanel* page = arcade::ViewMgr::ShowViewPage<ReceiveCashPanel>();
    if (page)
        page->SetCashCount(count);
    return page;
}

void ReceiveCashPanel::SetCashCount(int count) {
    if (GameSession* mgr = GameSession::Existing(); mgr && mgr->Info) {
        // A count this page showed and never collected flies now.
        mgr->FlyOwedCash(static_cast<float>(Owing()), Centre(), "Vo_CashChipAnim");
        mgr->OweCash(static_cast<float>(count));
        mgr->Info->Save();
        SetOwing(std::max(0, count));
    }
    SetCount(count, "receive_cash");
}

void ReceiveCashPanel::Credit(int count, int owed, const glm::vec3& from, const glm::vec3& to,
                              std::function<void()> done) {
    GameSession* mgr = GameSession::Instance();
    mgr->TakeOwedCash(static_cast<float>(owed));
    mgr->AddCashUI(count, from, to, transform(), std::move(done));
}

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr const char* kCash = "\U0001F4B5";

}  // namespace

void ReceiveCashPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<ReceiveCashPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "FREE CASH", {840.f, 800.f});
    KeyedText::Key(parts.title, "popup_free_cash");
    UIRect* card = parts.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 170.f}, 300.f, kCash,
                           glm::vec4(0.4f, 1.f, 0.5f, 0.45f));
    page->amount =
        Ref<Text>(Theme::Label(Theme::Node("amount", card, kCentre, {0.f, -20.f}, {760.f, 110.f}),
                               "", Theme::kBody, 46.f, Theme::kText));
    page->CashText =
        Ref<Text>(PopupFrame::Balance(card, {0.f, -122.f}, kCash, "CashText", Theme::kCash));
    page->btn_Double =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->btn_Double.Get(), "popup_collect");
    // Where the HUD's cash counter is.
    page->coinPos = Ref<UIRect>(
        Theme::Node("coinPos", UIRect::Of(root), kTop, HudPanel::kCashIconAt, {8.f, 8.f}));
}
