#include "screens/popups/ReceiveCoinPanel.h"

#include <algorithm>

#include "game/state/GameSession.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"

void ReceiveCoinPanel::SetCoinCount(int count, MeterSource source) {
    if (GameSession* mgr = GameSession::Existing(); mgr && mgr->Info) {
        // A count this page showed and never collected flies now.
        mgr->FlyOwedCoins(_source, Owing(), Centre());
        mgr->OweCoins(source, count);
        mgr->Info->Save();
        SetOwing(std::max(0, count));
    }
    _source = source;
    SetCount(count, "receive_coins");
}

void ReceiveCoinPanel::Credit(int count, int owed, const glm::vec3& from, const glm::vec3& to,
                              std::function<void()> done) {
    GameSession* mgr = GameSession::Instance();
    mgr->TakeOwedCoins(_source, owed);
    mgr->AddCoinUI(count, from, to, transform(), std::move(done), _source);
}

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr const char* kCoin = "\U0001FA99";

}  // namespace

void ReceiveCoinPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<ReceiveCoinPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "FREE COINS", {840.f, 800.f});
    KeyedText::Key(parts.title, "popup_free_coins");
    UIRect* card = parts.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 170.f}, 300.f, kCoin,
                           glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    page->amount =
        Ref<Text>(Theme::Label(Theme::Node("amount", card, kCentre, {0.f, -20.f}, {760.f, 110.f}),
                               "", Theme::kBody, 46.f, Theme::kText));
    page->CoinText =
        Ref<Text>(PopupFrame::Balance(card, {0.f, -122.f}, kCoin, "CoinText", Theme::kGold));
    page->btn_Double =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->btn_Double.Get(), "popup_collect");
    // Where the HUD's coin counter is.
    page->coinPos = Ref<UIRect>(
        Theme::Node("coinPos", UIRect::Of(root), kTop, HudPanel::kCoinIconAt, {8.f, 8.f}));
}
