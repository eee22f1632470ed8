#include "screens/popups/BoostPanel.h"

#include <string>

#include "engine/core/Random.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/PusherPlate.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TraySpawner.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameSession.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

const std::array<BoostPanel::Boost, 5>& BoostPanel::Boosts() {
    static const std::array<Boost, 5> kBoosts = {{
        {Effect::WidenBox, 10, 4},
        {Effect::Wall, 4, 3},
        {Effect::PushAttack, 3, 7},
        {Effect::CoinShower, 2, 5},
        {Effect::PowerUp, 4, 8},
    }};
    return kBoosts;
}

void BoostPanel::PoolAwake() {
    ViewPage::PoolAwake();
    engine::Ref<BoostPanel> self(this);
    const engine::Ref<engine::ui::Button>* buttons[] = {&widenboxBtn, &wallBtn, &pushattackBtn,
                                                        &coinshowerBtn, &powerupBtn};
    for (size_t i = 0; i < Boosts().size(); ++i)
        if (engine::ui::Button* b = buttons[i]->Get())
            b->onClick.AddListener([self, effect = Boosts()[i].effect] {
                if (self)
                    self->Buy(effect);
            });
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            if (self)
                self->Hide();
            arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
        });
}

bool BoostPanel::Buy(Effect effect) {
    const Boost* boost = nullptr;
    for (const Boost& b : Boosts())
        if (b.effect == effect)
            boost = &b;
    // The game manager opens the bankrupt page when the cash does not cover it.
    const bool paid =
        boost && GameSession::Instance()->AddCash(-static_cast<float>(boost->price), glm::vec3(0.f),
                                                  "Vo_CashChipAnim", 1.f);
    if (paid) {
        Apply(effect);
        DailyQuest::Count(boost->questKind);
        Hide();
    }
    arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    return paid;
}

void BoostPanel::Apply(Effect effect) {
    switch (effect) {
        case Effect::WidenBox:
            if (auto* cabinet = arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false))
                cabinet->WIDENBOX();
            break;
        case Effect::Wall:
            if (auto* cabinet = arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false))
                cabinet->WALL();
            break;
        case Effect::PushAttack:
            if (auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false))
                pusher->PushAll(nullptr);
            break;
        case Effect::CoinShower:
            if (TraySpawner* spawner = TraySpawner::Instance.Get())
                spawner->CreateCoinBag();
            break;
        case Effect::PowerUp: {
            GameSession* mgr = GameSession::Instance();
            mgr->AddPropCount(engine::Random::Range(0, 3), 1);
            mgr->PowerUp();
            break;
        }
    }
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};

struct Look {
    const char* name;
    const char* emoji;
    // Table keys of its name and its one-line explanation.
    const char* title;
    const char* line;
};

// In the order of Boosts().
constexpr Look kLooks[] = {
    {"widenboxBtn", "\u2194\uFE0F", "boost_wide_box", "boost_wide_box_line"},
    {"wallBtn", "\U0001F9F1", "boost_side_walls", "boost_side_walls_line"},
    {"pushattackBtn", "\U0001F69C", "boost_push_attack", "boost_push_attack_line"},
    {"coinshowerBtn", "\U0001F4B0", "boost_coin_shower", "boost_coin_shower_line"},
    {"powerupBtn", "\u26A1", "boost_power_up", "boost_power_up_line"},
};

}  // namespace

void BoostPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<BoostPanel>(root, ViewTemplates::kLayerPopup);
    constexpr float kRow = 176.f;
    constexpr float kGap = 22.f;
    const float height = PopupFrame::kRibbonHeight + 80.f + 5.f * kRow + 4.f * kGap + 60.f;
    PopupFrame::Parts parts = PopupFrame::Build(root, "", {940.f, height});
    KeyedText::Key(parts.title, "boost_title");
    UIRect* card = parts.card;
    Ref<Button>* fields[] = {&page->widenboxBtn, &page->wallBtn, &page->pushattackBtn,
                             &page->coinshowerBtn, &page->powerupBtn};
    float y = height / 2.f - PopupFrame::kRibbonHeight - 60.f - kRow / 2.f;
    for (size_t i = 0; i < Boosts().size(); ++i) {
        const Look& look = kLooks[i];
        UIRect* row = Theme::Node(look.name, card, kCentre, {0.f, y}, {840.f, kRow});
        *fields[i] = Ref<Button>(
            Theme::MakeButton(row, Theme::kButton, Theme::kButtonRim, Theme::Rounded(40.f)));
        UIRect* well = Theme::Node("Icon", row, kLeft, {26.f, 0.f}, {132.f, 132.f});
        Theme::Paint(well, Theme::kWell, Theme::Circle());
        Theme::Icon(Theme::Fill("Emoji", well), look.emoji, 76.f);
        Text* title =
            Theme::Label(Theme::Node("Title", row, kLeft, kLeft, {184.f, 28.f}, {410.f, 64.f}), "",
                         Theme::kHeading, 48.f, Theme::kText, TextAnchor::MiddleLeft);
        KeyedText::Key(title, look.title)->SetWrap(false);
        title->SetBestFit(true, 28.f);
        title->SetOutline(Theme::kNumberOutline, 3.f);
        Text* line =
            Theme::Label(Theme::Node("Line", row, kLeft, kLeft, {184.f, -34.f}, {410.f, 52.f}), "",
                         Theme::kBody, 30.f, Theme::kTextDim, TextAnchor::MiddleLeft);
        KeyedText::Key(line, look.line)->SetBestFit(true, 20.f);
        PopupFrame::CashTag(row, "Price", kRight, {-28.f, 0.f}, {196.f, 84.f},
                            std::to_string(Boosts()[i].price));
        y -= kRow + kGap;
    }
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));
}
