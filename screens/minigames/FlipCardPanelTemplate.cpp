#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Sprite.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"
#include "screens/minigames/FlipCard.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/MiniGameLook.h"
#include "screens/popups/OddsPanel.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::StateAnimation;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;
using Property = StateAnimation::Property;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};
constexpr const char* kCoin = "\U0001FA99";
constexpr const char* kCashNote = "\U0001F4B5";
constexpr const char* kGift = "\U0001F381";

constexpr glm::vec2 kChestAt{0.f, 470.f};
constexpr glm::vec2 kOpenChestAt{0.f, 330.f};
constexpr glm::vec2 kCardSize{250.f, 340.f};
constexpr glm::vec2 kDeckAt{0.f, -345.f};
constexpr int kCards = 6;

GameObject* Go(UIRect* r) {
    return r->gameObject();
}

glm::vec2 CardSlot(int i) {
    return {-290.f + 290.f * static_cast<float>(i % 3), i < 3 ? -160.f : -530.f};
}

StateAnimation::Track T(Property p, glm::vec4 to, float duration, engine::Ease ease,
                        float delay = 0.f, std::optional<glm::vec4> from = std::nullopt) {
    return {p, to, duration, ease, delay, from};
}

glm::vec4 P(glm::vec2 v) {
    return {v.x, v.y, 0.f, 0.f};
}

// A balance pill: icon, amount and a "+" that opens the shop.
Text* Balance(UIRect* parent, const char* name, float x, const char* emoji, glm::vec4 color,
              Ref<Button>& plus) {
    UIRect* pill = Theme::Node(name, parent, kTop, {x, -96.f}, {400.f, 92.f});
    Theme::Panel(pill, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", pill, kLeft, kCentre, {52.f, 0.f}, {72.f, 72.f}), emoji, 54.f);
    Text* amount = Theme::Number(
        Theme::Node("Amount", pill, kLeft, kLeft, {96.f, 0.f}, {220.f, 72.f}), "0", 48.f, color);
    UIRect* add =
        Theme::Node(std::string("btn_") + name + "Open", pill, kRight, {-46.f, 0.f}, {72.f, 72.f});
    plus = Ref<Button>(Theme::MakeButton(add, Theme::kGo, Theme::kGoRim, Theme::Circle()));
    Theme::Label(Theme::Fill("Label", add), "+", Theme::kHeading, 54.f, Theme::kText);
    return amount;
}

// A chest drawn from shapes whose parts take the grade's material by name.
GameObject* Chest(UIRect* parent, const std::string& name, glm::vec2 pos, float scale,
                  Ref<GameObject>* lidOut) {
    UIRect* chest = Theme::Node(name, parent, kCentre, pos, {340.f, 300.f});
    Go(chest)->transform()->SetLocalScale(glm::vec3(scale, scale, 1.f));
    Theme::Paint(Theme::Node("Aura", chest, kCentre, {0.f, 0.f}, {520.f, 480.f}), glm::vec4(1.f),
                 Theme::Glow());
    Theme::Paint(Theme::Node("Shadow", chest, kCentre, {0.f, -138.f}, {300.f, 40.f}),
                 Theme::kShadow, Theme::Capsule());
    Theme::Paint(Theme::Node("Body", chest, kCentre, {0.f, -50.f}, {300.f, 170.f}), glm::vec4(1.f),
                 Theme::Rounded(26.f));
    Theme::Paint(Theme::Node("BandL", chest, kCentre, {-96.f, -50.f}, {38.f, 170.f}),
                 glm::vec4(1.f), Theme::Rounded(8.f));
    Theme::Paint(Theme::Node("BandR", chest, kCentre, {96.f, -50.f}, {38.f, 170.f}), glm::vec4(1.f),
                 Theme::Rounded(8.f));
    Theme::Paint(Theme::Node("BandBottom", chest, kCentre, {0.f, -122.f}, {300.f, 26.f}),
                 glm::vec4(1.f), Theme::Rounded(10.f));
    // The lid hinges at its back-left corner.
    UIRect* lid = Theme::Node("Lid", chest, kCentre, {0.f, 0.f}, {-150.f, 36.f}, {320.f, 110.f});
    Theme::Paint(Theme::Node("Top", lid, kCentre, {0.f, 0.f}, {320.f, 110.f}), glm::vec4(1.f),
                 Theme::Rounded(44.f));
    Theme::Paint(Theme::Node("BandL", lid, kCentre, {-96.f, 0.f}, {38.f, 110.f}), glm::vec4(1.f),
                 Theme::Rounded(8.f));
    Theme::Paint(Theme::Node("BandR", lid, kCentre, {96.f, 0.f}, {38.f, 110.f}), glm::vec4(1.f),
                 Theme::Rounded(8.f));
    Theme::Paint(Theme::Node("Rim", lid, kCentre, {0.f, -50.f}, {326.f, 20.f}), glm::vec4(1.f),
                 Theme::Rounded(8.f));
    Theme::Paint(Theme::Node("Lock", chest, kCentre, {0.f, -20.f}, {70.f, 80.f}), glm::vec4(1.f),
                 Theme::Rounded(18.f));
    Theme::Paint(Theme::Node("Keyhole", chest, kCentre, {0.f, -22.f}, {18.f, 34.f}),
                 glm::vec4(0.12f, 0.06f, 0.02f, 1.f), Theme::Capsule());
    if (lidOut)
        *lidOut = Ref<GameObject>(Go(lid));
    return Go(chest);
}

// A row of five grade stars.
UIRect* Stars(UIRect* parent, const std::string& name, glm::vec2 pos, float size,
              std::vector<Ref<GameObject>>& out) {
    UIRect* row = Theme::Node(name, parent, kCentre, pos, {size * 5.6f, size});
    for (int i = 0; i < FlipCardPanel::kGrades; ++i) {
        const float x = (static_cast<float>(i) - 2.f) * size * 1.1f;
        Theme::Paint(Theme::Node("Slot" + std::to_string(i), row, kCentre, {x, 0.f}, {size, size}),
                     glm::vec4(0.f, 0.f, 0.f, 0.35f), Theme::Star());
        UIRect* star =
            Theme::Node("Star" + std::to_string(i), row, kCentre, {x, 0.f}, {size, size});
        Theme::Paint(star, Theme::kGold, Theme::Star());
        out.emplace_back(Go(star));
    }
    return row;
}

void BuildCard(FlipCardPanel* page, UIRect* deck, int i) {
    UIRect* holder =
        Theme::Node("CardHolder" + std::to_string(i + 1), deck, kCentre, CardSlot(i), kCardSize);
    auto* motion = Go(holder)->AddComponent<StateAnimation>();
    const float fan = (static_cast<float>(i) - 2.5f);
    StateAnimation::State deal;
    const float d = 0.08f * static_cast<float>(i);
    deal.tracks = {
        T(Property::Position, P(CardSlot(i)), 0.45f, engine::Ease::OutBack, d,
          P(kDeckAt + glm::vec2(fan * 14.f, 0.f))),
        T(Property::Rotation, {0.f, 0.f, 0.f, 0.f}, 0.45f, engine::Ease::OutQuad, d,
          glm::vec4(0.f, 0.f, -fan * 9.f, 0.f)),
        T(Property::Scale, glm::vec4(1.f), 0.45f, engine::Ease::OutBack, d,
          glm::vec4(0.7f, 0.7f, 1.f, 0.f)),
    };
    motion->AddState("Deal", deal);
    // Gathered into a fanned pile, riffled left and right.
    StateAnimation::State shuffle;
    shuffle.tracks = {
        T(Property::Position, P(kDeckAt + glm::vec2(fan * 14.f, 0.f)), 0.35f,
          engine::Ease::InOutQuad),
        T(Property::Rotation, {0.f, 0.f, -fan * 9.f, 0.f}, 0.35f, engine::Ease::OutQuad),
        T(Property::Scale, glm::vec4(0.7f, 0.7f, 1.f, 0.f), 0.35f, engine::Ease::OutQuad),
        T(Property::Position, P(kDeckAt + glm::vec2(-fan * 22.f, 12.f)), 0.2f,
          engine::Ease::InOutQuad, 0.4f),
        T(Property::Position, P(kDeckAt + glm::vec2(fan * 14.f, 0.f)), 0.2f,
          engine::Ease::InOutQuad, 0.62f),
    };
    motion->AddState("Shuffle", shuffle);
    page->CardHolders.emplace_back(motion);

    UIRect* card = Theme::Fill("Card" + std::to_string(i + 1), holder);
    auto* flip = Go(card)->AddComponent<FlipCard>();
    UIRect* glow = Theme::Node("Glow", card, kCentre, {0.f, 0.f}, kCardSize + glm::vec2(120.f));
    flip->Glow = Ref<Image>(Theme::Paint(glow, glm::vec4(1.f, 0.85f, 0.3f, 0.f), Theme::Glow()));
    Theme::Paint(card, Theme::kClear, Theme::Rounded(28.f), true);
    page->Card.emplace_back(Go(card)->AddComponent<Button>());

    UIRect* back = Theme::Fill("Back", card);
    Theme::Paint(Theme::Node("Shadow", back, kCentre, {0.f, -10.f}, kCardSize), Theme::kShadow,
                 Theme::Rounded(28.f));
    Theme::Paint(Theme::Fill("Edge", back), glm::vec4(1.f, 0.96f, 0.86f, 1.f),
                 Theme::Rounded(28.f));
    UIRect* backBody = Theme::Fill("Body", back);
    backBody->SetSizeDelta({-14.f, -14.f});
    flip->BackBody = Ref<Image>(Theme::Paint(backBody, glm::vec4(1.f), Theme::Rounded(22.f)));
    UIRect* inner = Theme::Fill("Inner", back);
    inner->SetSizeDelta({-54.f, -54.f});
    Theme::Paint(inner, glm::vec4(0.f, 0.f, 0.05f, 0.22f), Theme::Rounded(16.f));
    Theme::Paint(Theme::Node("Emblem", back, kCentre, {0.f, 0.f}, {150.f, 150.f}),
                 glm::vec4(1.f, 0.9f, 0.5f, 0.95f), Theme::Star());
    Theme::Label(Theme::Node("Mark", back, kCentre, {0.f, -4.f}, {120.f, 120.f}), "?",
                 Theme::kHeading, 72.f, glm::vec4(0.35f, 0.18f, 0.02f, 1.f));
    flip->Back = Ref<GameObject>(Go(back));

    UIRect* front = Theme::Fill("Front", card);
    Theme::Paint(Theme::Node("Shadow", front, kCentre, {0.f, -10.f}, kCardSize), Theme::kShadow,
                 Theme::Rounded(28.f));
    Theme::Paint(Theme::Fill("Edge", front), Theme::kGoldDeep, Theme::Rounded(28.f));
    UIRect* frontBody = Theme::Fill("Body", front);
    frontBody->SetSizeDelta({-14.f, -14.f});
    flip->FrontBody = Ref<Image>(Theme::Paint(frontBody, glm::vec4(1.f), Theme::Rounded(22.f)));
    Theme::Icon(Theme::Node("Coin", front, kCentre, {0.f, 78.f}, {120.f, 120.f}), kCoin, 92.f);
    Text* num = Theme::Number(Theme::Node("NumText", front, kCentre, {0.f, -62.f}, {220.f, 130.f}),
                              "0", 108.f, Theme::kGold, TextAnchor::MiddleCenter);
    flip->NumText = Ref<Text>(num);
    page->NumText.emplace_back(num);
    flip->Front = Ref<GameObject>(Go(front));
    flip->SetAngle(0.f);
    page->ef_mesh_card.emplace_back(flip);
}

// One column of the play-on offer under the table's `headingKey`: the
// grade's chest colour, coins, prizes and rarity.
void OfferColumn(UIRect* parent, const char* name, float x, const char* headingKey, Ref<Text>& coin,
                 Ref<Text>& prop, Ref<Text>& rare) {
    UIRect* col = Theme::Node(name, parent, kCentre, {x, 40.f}, {420.f, 330.f});
    Theme::Panel(col, Theme::kWell, Theme::kPanelRim, Theme::Rounded(30.f), false);
    Text* h =
        KeyedText::Key(Theme::Label(Theme::Node("Heading", col, kTop, {0.f, -40.f}, {380.f, 56.f}),
                                    "", Theme::kHeading, 40.f, Theme::kGold),
                       headingKey, 24.f);
    h->SetWrap(false);
    h->SetOutline(Theme::kNumberOutline, 3.f);
    auto row = [col](const char* rowName, float y, const char* emoji) {
        UIRect* r = Theme::Node(rowName, col, kTop, {0.f, y}, {360.f, 70.f});
        Theme::Icon(Theme::Node("Icon", r, kLeft, kCentre, {40.f, 0.f}, {64.f, 64.f}), emoji, 50.f);
        return Theme::Number(Theme::Node("Value", r, kLeft, kLeft, {90.f, 0.f}, {260.f, 64.f}), "",
                             50.f);
    };
    coin = Ref<Text>(row("Coins", -116.f, kCoin));
    prop = Ref<Text>(row("Prizes", -192.f, kGift));
    Text* r = KeyedText::Patterned(
        Theme::Label(Theme::Node("Rare", col, kTop, {0.f, -274.f}, {380.f, 60.f}), "",
                     Theme::kHeading, 42.f, Theme::kXp),
        26.f);
    r->SetWrap(false);
    r->SetOutline(glm::vec4(0.02f, 0.1f, 0.25f, 1.f), 3.f);
    rare = Ref<Text>(r);
}

StateAnimation* Anim(UIRect* r, bool group) {
    if (group)
        Go(r)->AddComponent<engine::ui::CanvasGroup>();
    return Go(r)->AddComponent<StateAnimation>();
}

}  // namespace

void FlipCardPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<FlipCardPanel>(root, ViewTemplates::kLayerPopup);
    UIRect* r = UIRect::Of(root);
    // Opaque and pressable: nothing shows or reaches the board behind.
    Theme::Paint(Theme::Fill("Board", r), glm::vec4(0.07f, 0.05f, 0.2f, 1.f), nullptr, true);
    Theme::Paint(Theme::Node("Light", r, kCentre, kChestAt, {1400.f, 1300.f}),
                 glm::vec4(0.45f, 0.3f, 0.9f, 0.45f), Theme::Glow());
    Theme::Paint(Theme::Node("Felt", r, kCentre, {0.f, -345.f}, {1040.f, 860.f}),
                 glm::vec4(0.04f, 0.25f, 0.2f, 0.9f), Theme::Rounded(60.f));

    page->CoinAmountTxt =
        Ref<Text>(Balance(r, "Coin", -250.f, kCoin, Theme::kGold, page->btn_CoinOpen));
    page->CashText =
        Ref<Text>(Balance(r, "Cash", 250.f, kCashNote, Theme::kCash, page->btn_CashOpen));
    Text* title =
        KeyedText::Key(Theme::Label(Theme::Node("Title", r, kTop, {0.f, -200.f}, {900.f, 100.f}),
                                    "", Theme::kHeading, Theme::kTitleSize, Theme::kGold),
                       "flip_title", 44.f);
    title->SetWrap(false);
    title->SetOutline(Theme::kNumberOutline, 5.f);

    // The chest, on turning rays.
    UIRect* shine = Theme::Node("Image_shine", r, kCentre, kChestAt, {760.f, 760.f});
    Theme::Paint(shine, glm::vec4(1.f, 0.85f, 0.4f, 0.22f),
                 engine::ui::Sprite::Star(760.f, 14, 0.22f));
    page->Image_shine = Ref<UIRect>(shine);
    UIRect* chestHolder = Theme::Node("ChestAnim", r, kCentre, kChestAt, {340.f, 300.f});
    StateAnimation* chestAnim = Anim(chestHolder, false);
    StateAnimation::State jump;
    jump.tracks = {T(Property::Position, P(kChestAt + glm::vec2(0.f, 40.f)), 0.32f,
                     engine::Ease::OutQuad, 0.f, P(kChestAt)),
                   T(Property::Scale, {1.06f, 0.96f, 1.f, 0.f}, 0.32f, engine::Ease::OutQuad, 0.f,
                     glm::vec4(0.96f, 1.04f, 1.f, 0.f))};
    jump.loops = -1;
    jump.loopType = engine::LoopType::Yoyo;
    chestAnim->AddState("jump", jump);
    StateAnimation::State idle2;
    idle2.tracks = {T(Property::Position, P(kChestAt), 0.3f, engine::Ease::OutQuad),
                    T(Property::Scale, {1.08f, 1.08f, 1.f, 0.f}, 0.8f, engine::Ease::InOutQuad, 0.f,
                      glm::vec4(1.f, 1.f, 1.f, 0.f))};
    idle2.loops = -1;
    idle2.loopType = engine::LoopType::Yoyo;
    chestAnim->AddState("idle2", idle2);
    // Opened, the chest sinks so its raised lid stays clear of the title.
    chestAnim->AddState(
        "open", {{T(Property::Scale, {1.1f, 1.1f, 1.f, 0.f}, 0.45f, engine::Ease::OutBack, 0.f,
                    glm::vec4(0.85f, 0.85f, 1.f, 0.f)),
                  T(Property::Position, P(kOpenChestAt), 0.3f, engine::Ease::OutQuad)}});
    page->ChestAnim = Ref<StateAnimation>(chestAnim);
    page->chest1 = Ref<GameObject>(
        Chest(Theme::Fill("Chest", chestHolder), "chest1", {0.f, 0.f}, 1.f, &page->chestLid));
    Text* grade = KeyedText::Patterned(
        Theme::Label(
            Theme::Node("Grade", UIRect::Of(*page->chest1), kCentre, {0.f, -162.f}, {400.f, 50.f}),
            "", Theme::kHeading, 40.f, Theme::kText),
        24.f);
    grade->SetWrap(false);
    grade->SetOutline(Theme::kNumberOutline, 3.f);

    UIRect* change = Theme::Node("ef_chest_change", r, kCentre, kChestAt, {520.f, 520.f});
    Theme::Paint(change, glm::vec4(1.f, 0.95f, 0.6f, 0.f), Theme::Ring(40.f));
    StateAnimation* changeAnim = Anim(change, false);
    changeAnim->AddState(
        "flash",
        {{T(Property::Scale, {1.8f, 1.8f, 1.f, 0.f}, 0.6f, engine::Ease::OutQuad, 0.f,
            glm::vec4(0.5f, 0.5f, 1.f, 0.f)),
          T(Property::Alpha, glm::vec4(0.f), 0.6f, engine::Ease::InQuad, 0.f, glm::vec4(1.f))}});
    page->ef_chest_change = Ref<StateAnimation>(changeAnim);

    // Sparkles around the chest that burst outwards when it opens.
    UIRect* burst = Theme::Node("OpenEffect", r, kCentre, kChestAt, {600.f, 600.f});
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 6.2832f / 16.f;
        const float rad = (i % 2 ? 150.f : 230.f);
        const float s = (i % 3 == 0) ? 70.f : 46.f;
        Theme::Paint(Theme::Node("Spark" + std::to_string(i), burst, kCentre,
                                 {std::cos(a) * rad, std::sin(a) * rad}, {s, s}),
                     i % 2 ? Theme::kGold : glm::vec4(1.f), Theme::Star());
    }
    StateAnimation* burstAnim = Anim(burst, true);
    burstAnim->AddState("idle", {{T(Property::Alpha, glm::vec4(0.f), 0.f, engine::Ease::Linear)}});
    burstAnim->AddState(
        "burst",
        {{T(Property::Scale, {1.9f, 1.9f, 1.f, 0.f}, 1.1f, engine::Ease::OutQuad, 0.f,
            glm::vec4(0.2f, 0.2f, 1.f, 0.f)),
          T(Property::Rotation, {0.f, 0.f, 40.f, 0.f}, 1.1f, engine::Ease::OutQuad, 0.f,
            glm::vec4(0.f)),
          T(Property::Alpha, glm::vec4(0.f), 0.7f, engine::Ease::InQuad, 0.4f, glm::vec4(1.f))}});
    burstAnim->defaultState = "idle";
    page->OpenEffect = Ref<StateAnimation>(burstAnim);

    // The grade stars and the bar toward the next grade, with the next chest.
    page->StarRow = Ref<GameObject>(Go(Stars(r, "StarRow", {0.f, 240.f}, 52.f, page->Star1)));
    UIRect* barRow = Theme::Node("BarRow", r, kCentre, {0.f, 160.f}, {1000.f, 150.f});
    page->BarRow = Ref<GameObject>(Go(barRow));
    UIRect* bar = Theme::Node("CoinSlider", barRow, kCentre, {-70.f, 10.f}, {720.f, 76.f});
    page->CoinSlider = Ref<engine::ui::Slider>(Theme::Bar(bar, Theme::kGold, 8.f));
    page->TextL = Ref<Text>(
        Theme::Number(Theme::Node("TextL", bar, kCentre, kRight, {0.f, 0.f}, {300.f, 70.f}), "0",
                      50.f, Theme::kText, TextAnchor::MiddleRight));
    page->TextR = Ref<Text>(
        Theme::Number(Theme::Node("TextR", bar, kCentre, kLeft, {0.f, 0.f}, {300.f, 70.f}), "/75",
                      50.f, Theme::kText, TextAnchor::MiddleLeft));
    UIRect* next = Theme::Node("Next", barRow, kCentre, {400.f, 20.f}, {150.f, 150.f});
    Theme::Paint(next, Theme::kWell, Theme::Circle());
    page->chest2 = Ref<GameObject>(Chest(next, "chest2", {0.f, 8.f}, 0.36f, nullptr));
    Stars(next, "Star2", {0.f, -70.f}, 24.f, page->Star2);
    Text* hint = KeyedText::Key(
        Theme::Label(Theme::Node("Hint", barRow, kCentre, {0.f, -100.f}, {900.f, 60.f}), "",
                     Theme::kHeading, 44.f, Theme::kText),
        "flip_pick_hint", 28.f);
    hint->SetWrap(false);
    hint->SetOutline(Theme::kNumberOutline, 3.f);

    UIRect* deck = Theme::Fill("Cards_Item_Position", r);
    StateAnimation* deckAnim = Anim(deck, false);
    // The whole deck leans in as it is shuffled and settles as it is dealt.
    deckAnim->AddState(
        "Shuffle", {{T(Property::Scale, {1.04f, 1.04f, 1.f, 0.f}, 0.4f, engine::Ease::OutQuad)}});
    deckAnim->AddState("Deal", {{T(Property::Scale, glm::vec4(1.f), 0.5f, engine::Ease::OutBack)}});
    page->Cards_Item_Position = Ref<StateAnimation>(deckAnim);
    for (int i = 0; i < kCards; ++i)
        BuildCard(page, deck, i);

    // The play-on offer, rising over the cards after each deal.
    constexpr glm::vec2 kOfferAt{0.f, -345.f};
    UIRect* offer = Theme::Node("Reward", r, kCentre, kOfferAt, {1000.f, 760.f});
    UIRect* offerBody = Theme::Panel(offer, Theme::kPanel, Theme::kPanelRim,
                                     Theme::Rounded(Theme::kPanelRadius), true);
    Text* offerTitle = KeyedText::Key(
        Theme::Label(Theme::Node("Title", offerBody, kTop, {0.f, -60.f}, {900.f, 80.f}), "",
                     Theme::kHeading, 64.f, Theme::kGold),
        "flip_play_on_title", 40.f);
    offerTitle->SetWrap(false);
    offerTitle->SetOutline(Theme::kNumberOutline, 4.f);
    OfferColumn(offerBody, "Now", -240.f, "flip_this_chest", page->RewardCoin1, page->RewardProp1,
                page->RareChance1);
    OfferColumn(offerBody, "Next", 240.f, "flip_next_grade", page->RewardCoin2, page->RewardProp2,
                page->RareChance2);
    Theme::Label(Theme::Node("Arrow", offerBody, kCentre, {0.f, 40.f}, {80.f, 92.f}), "\u203A",
                 Theme::kHeading, 90.f, Theme::kGold);
    page->btn_PlayOn = Ref<Button>(PopupFrame::GoldButton(offerBody, "", kCentre, {-240.f, -270.f},
                                                          {420.f, 140.f}, "btn_PlayOn"));
    {
        UIRect* b = page->btn_PlayOn->rectTransform();
        Text* label = KeyedText::Key(
            Theme::Label(Theme::Node("PlayOnLabel", b, kCentre, {-72.f, 0.f}, {230.f, 80.f}), "",
                         Theme::kHeading, 46.f, Theme::kText),
            "flip_play_on", 26.f);
        label->SetWrap(false);
        label->SetOutline(Theme::kNumberOutline, 3.f);
        page->Cash =
            Ref<Text>(PopupFrame::CashTag(b, "Cash", kCentre, {124.f, 0.f}, {130.f, 72.f}, "2"));
    }
    page->btn_Claim = Ref<Button>(PopupFrame::PrimaryButton(offerBody, "", kCentre, {240.f, -270.f},
                                                            {420.f, 140.f}, "btn_Claim"));
    KeyedText::Button(page->btn_Claim.Get(), "bonus_claim");
    StateAnimation* offerAnim = Anim(offer, true);
    const glm::vec2 below = kOfferAt + glm::vec2(0.f, -500.f);
    offerAnim->AddState("idle", {{T(Property::Position, P(below), 0.f, engine::Ease::Linear),
                                  T(Property::Alpha, glm::vec4(0.f), 0.f, engine::Ease::Linear)}});
    offerAnim->AddState(
        "in",
        {{T(Property::Position, P(kOfferAt), 0.45f, engine::Ease::OutBack, 0.f, P(below)),
          T(Property::Alpha, glm::vec4(1.f), 0.25f, engine::Ease::OutQuad, 0.f, glm::vec4(0.f))}});
    for (const char* out : {"out", "claim"})
        offerAnim->AddState(out,
                            {{T(Property::Position, P(below), 0.35f, engine::Ease::InQuad),
                              T(Property::Alpha, glm::vec4(0.f), 0.35f, engine::Ease::InQuad)}});
    offerAnim->defaultState = "idle";
    page->Reward = Ref<StateAnimation>(offerAnim);

    // The opened chest's contents: the coin pile and up to five prizes.
    UIRect* shown = Theme::Node("OpenReward", r, kCentre, {0.f, -330.f}, {1000.f, 640.f});
    UIRect* shownBody = Theme::Panel(shown, Theme::kPanel, Theme::kPanelRim,
                                     Theme::Rounded(Theme::kPanelRadius), false);
    Text* shownTitle = KeyedText::Key(
        Theme::Label(Theme::Node("Title", shownBody, kTop, {0.f, -56.f}, {900.f, 80.f}), "",
                     Theme::kHeading, 60.f, Theme::kGold),
        "flip_your_prizes", 36.f);
    shownTitle->SetWrap(false);
    shownTitle->SetOutline(Theme::kNumberOutline, 4.f);
    for (int i = 0; i <= kSlots; ++i) {
        const glm::vec2 at{-300.f + 300.f * static_cast<float>(i % 3), i < 3 ? 60.f : -190.f};
        UIRect* slot = Theme::Node(i == 0 ? "CoinPile" : "Item" + std::to_string(i), shownBody,
                                   kCentre, at, {250.f, 220.f});
        Theme::Panel(slot, Theme::kWell, Theme::kPanelRim, Theme::Rounded(30.f), false);
        Theme::Paint(Theme::Node("Glow", slot, kCentre, {0.f, 16.f}, {220.f, 220.f}),
                     glm::vec4(1.f, 0.8f, 0.3f, 0.45f), Theme::Glow());
        Text* pic = Theme::Icon(Theme::Node("Picture", slot, kCentre, {0.f, 16.f}, {180.f, 180.f}),
                                i == 0 ? kCoin : "", 130.f);
        if (i == 0) {
            Text* amount =
                Theme::Number(Theme::Node("Amount", slot, kCentre, {0.f, -76.f}, {230.f, 70.f}),
                              "X0", 56.f, Theme::kGold, TextAnchor::MiddleCenter);
            page->itemAmounts.emplace_back(amount);
        } else {
            page->items.emplace_back(pic);
        }
    }
    StateAnimation* shownAnim = Anim(shown, true);
    shownAnim->AddState(
        "openreward",
        {{T(Property::Scale, glm::vec4(1.f), 0.45f, engine::Ease::OutBack, 0.f,
            glm::vec4(0.3f, 0.3f, 1.f, 0.f)),
          T(Property::Alpha, glm::vec4(1.f), 0.3f, engine::Ease::OutQuad, 0.f, glm::vec4(0.f))}});
    page->OpenReward = Ref<StateAnimation>(shownAnim);
    Go(shown)->SetActive(false);

    UIRect* openHolder = Theme::Node("btn_OpenHolder", r, kCentre, {0.f, -345.f}, {960.f, 800.f});
    Text* claimed = KeyedText::Key(
        Theme::Label(Theme::Node("Claimed", openHolder, kCentre, {0.f, 250.f}, {900.f, 90.f}), "",
                     Theme::kHeading, 70.f, Theme::kGold),
        "flip_chest_claimed", 40.f);
    claimed->SetWrap(false);
    claimed->SetOutline(Theme::kNumberOutline, 4.f);
    KeyedText::Key(PopupFrame::Body(openHolder, "Body", {0.f, 140.f}, {820.f, 120.f}, ""),
                   "flip_open_body", 28.f);
    Theme::Paint(Theme::Node("Glow", openHolder, kCentre, {0.f, -70.f}, {760.f, 380.f}),
                 glm::vec4(0.4f, 1.f, 0.55f, 0.35f), Theme::Glow());
    page->btn_Open = Ref<Button>(PopupFrame::PrimaryButton(openHolder, "", kCentre, {0.f, -70.f},
                                                           {560.f, 170.f}, "btn_Open"));
    KeyedText::Button(page->btn_Open.Get(), "flip_open");
    Theme::Icon(Theme::Node("Hand", openHolder, kCentre, {250.f, -170.f}, {120.f, 120.f}),
                "\U0001F446", 100.f);
    StateAnimation* beat = Anim(page->btn_Open->rectTransform(), false);
    StateAnimation::State pulse;
    pulse.tracks = {T(Property::Scale, {1.07f, 1.07f, 1.f, 0.f}, 0.5f, engine::Ease::InOutQuad, 0.f,
                      glm::vec4(1.f, 1.f, 1.f, 0.f))};
    pulse.loops = -1;
    pulse.loopType = engine::LoopType::Yoyo;
    beat->AddState("pulse", pulse);
    beat->defaultState = "pulse";
    Go(openHolder)->SetActive(false);
    page->btn_Back =
        Ref<Button>(PopupFrame::PrimaryButton(r, "", kCentre, {0.f, -720.f}, {560.f, 150.f}));
    KeyedText::Button(page->btn_Back.Get(), "popup_collect");
    page->btn_Back->gameObject()->SetActive(false);

    // The intro box over the game until PLAY is pressed.
    UIRect* box = Theme::Fill("boxUI", r);
    PopupFrame::Parts intro = PopupFrame::Build(*Go(box), "", {880.f, 980.f});
    KeyedText::Key(intro.title, "flip_title");
    UIRect* fan = Theme::Node("Fan", intro.card, kCentre, {0.f, 200.f}, {600.f, 300.f});
    for (int i = 0; i < 3; ++i) {
        UIRect* c = Theme::Node("Card" + std::to_string(i), fan, kCentre,
                                {(static_cast<float>(i) - 1.f) * 120.f, i == 1 ? 16.f : 0.f},
                                {170.f, 230.f});
        Go(c)->transform()->SetLocalEulerAngles({0.f, 0.f, (1.f - static_cast<float>(i)) * 14.f});
        Theme::Panel(c, FlipCardPanel::cardColor()[static_cast<size_t>(i)], Theme::kText,
                     Theme::Rounded(22.f), false);
        Theme::Paint(Theme::Node("Emblem", c, kCentre, {0.f, 0.f}, {100.f, 100.f}),
                     glm::vec4(1.f, 0.9f, 0.5f, 0.95f), Theme::Star());
    }
    KeyedText::Key(PopupFrame::Body(intro.card, "Body", {0.f, -110.f}, {760.f, 260.f}, ""),
                   "flip_intro_body", 28.f);
    page->btn_Play = Ref<Button>(PopupFrame::PrimaryButton(
        intro.card, "", {0.5f, 0.f}, {0.f, 110.f}, PopupFrame::kButtonSize, "btn_Play"));
    KeyedText::Button(page->btn_Play.Get(), "flip_play");
    StateAnimation* boxAnim = Anim(box, true);
    boxAnim->AddState("idle", {{T(Property::Alpha, glm::vec4(1.f), 0.f, engine::Ease::Linear),
                                T(Property::Scale, glm::vec4(1.f), 0.f, engine::Ease::Linear)}});
    boxAnim->AddState("ani_cardpanel_bonuspanel_clickplay",
                      {{T(Property::Scale, {1.1f, 1.1f, 1.f, 0.f}, 0.3f, engine::Ease::InBack),
                        T(Property::Alpha, glm::vec4(0.f), 0.3f, engine::Ease::InQuad)}});
    Ref<GameObject> boxGo(Go(box));
    boxAnim->onEnd = [boxGo](const std::string& state) {
        if (state == "ani_cardpanel_bonuspanel_clickplay" && boxGo)
            boxGo->SetActive(false);
    };
    page->boxUI = Ref<StateAnimation>(boxAnim);
    // Above the intro box, so the odds can be read before playing.
    page->btn_Odds =
        Ref<Button>(OddsPanel::OpenButton(r, {1.f, 0.f}, MiniGameLook::kOddsAt, "flip_cards"));
}
