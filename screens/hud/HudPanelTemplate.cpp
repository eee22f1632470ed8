#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "localisation/LanguageText.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/HudPop.h"
#include "screens/hud/PropButton.h"
#include "screens/hud/Theme.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};

GameObject* Go(UIRect* r) {
    return r->gameObject();
}

constexpr float kPillY = HudPanel::kPillY;
constexpr float kPillX = 272.f;
constexpr glm::vec2 kPillSize{492.f, 112.f};
constexpr float kPillIconInset = 60.f;
constexpr float kRowY = -232.f;
// How far the bars reach past the safe area's edges, in canvas units: more
// than any notch or home bar.
constexpr float kBarBleed = 400.f;

// Emoji icons.
constexpr const char* kCoin = "\U0001FA99";
constexpr const char* kCashNote = "\U0001F4B5";
constexpr const char* kBomb = "\U0001F4A3";
constexpr const char* kHammer = "\U0001F528";
constexpr const char* kShake = "\U0001FAE8";
constexpr const char* kBolt = "\u26A1";
constexpr const char* kCart = "\U0001F6D2";
constexpr const char* kCalendar = "\U0001F4C5";
constexpr const char* kRocket = "\U0001F680";
constexpr const char* kSlots = "\U0001F3B0";
constexpr const char* kTrophy = "\U0001F3C6";
constexpr const char* kMoneyBag = "\U0001F4B0";
constexpr const char* kStopwatch = "\u23F1\uFE0F";
constexpr const char* kPointUp = "\U0001F446";
constexpr const char* kPointDown = "\U0001F447";
constexpr const char* kSparkles = "\u2728";

// A pill counter: icon, number and a "+" that opens the shop.
UIRect* Pill(UIRect* parent, const std::string& name, float x, const char* emoji,
             glm::vec4 numberColor, Ref<Button>& button, Ref<Text>& number, Ref<UIRect>& pos,
             const char* posName, const std::string& initial) {
    UIRect* pill = Theme::Node(name, parent, kTop, {x, kPillY}, kPillSize);
    button = Ref<Button>(Theme::MakeButton(pill, Theme::kWell, Theme::kPanelRim, Theme::Capsule()));
    // Centred on the inset, where the chips land; the number starts clear of it.
    constexpr float kIconSide = 116.f;
    Theme::GlowIcon(pill, "Icon", kLeft, {kPillIconInset - kIconSide * 0.5f, 0.f}, kIconSide, emoji,
                    glm::vec4(Theme::kGold.r, Theme::kGold.g, Theme::kGold.b, 0.35f));
    number = Ref<Text>(
        Theme::Number(Theme::Node("Amount", pill, kLeft, kLeft, {132.f, 2.f}, {262.f, 92.f}),
                      initial, 62.f, numberColor));
    UIRect* plus = Theme::Node("Plus", pill, kRight, {-54.f, 0.f}, {78.f, 78.f});
    Theme::Panel(plus, Theme::kGo, Theme::kGoRim, Theme::Circle(), false);
    Text* sign =
        Theme::Number(Theme::Fill("Sign", plus), "+", 60.f, Theme::kText, TextAnchor::MiddleCenter);
    sign->SetOutline(glm::vec4(0.05f, 0.3f, 0.12f, 1.f), 3.f);
    pos = Ref<UIRect>(Theme::Node(posName, pill, kLeft, {kPillIconInset, 0.f}, {8.f, 8.f}));
    return pill;
}

// The text of the table's `key` in the player's language, shrunk down to
// `minSize` where a translation is longer than its box.
Text* Keyed(Text* t, const char* key, float minSize) {
    t->gameObject()->AddComponent<LanguageText>()->LanguageKey = key;
    t->SetBestFit(true, minSize);
    return t;
}

// A square page button with an icon and a short label.
UIRect* PageButton(UIRect* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   float side, const char* emoji, const char* key, Ref<Button>& button) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, {side, side});
    button = Ref<Button>(Theme::MakeButton(node, Theme::kButton, Theme::kButtonRim,
                                           Theme::Rounded(Theme::kButtonRadius)));
    // The icon sits high enough that the label below stays clear of it.
    if (emoji)
        Theme::Icon(Theme::Node("Icon", node, kCentre, {0.f, side * 0.14f}, {side, side * 0.6f}),
                    emoji, side * 0.40f);
    Text* t = Theme::Label(Theme::Node("Label", node, kBottom, {0.f, side * 0.16f}, {side, 34.f}),
                           "", Theme::kHeading, Theme::kLabelSize, Theme::kText);
    Keyed(t, key, 16.f)->SetWrap(false);
    t->SetOutline(glm::vec4(0.06f, 0.04f, 0.2f, 1.f), 2.f);
    return node;
}

// Three bars, for a menu icon drawn without a font.
void MenuLines(UIRect* node, float side) {
    for (int i = 0; i < 3; ++i) {
        UIRect* line =
            Theme::Node("Line" + std::to_string(i), node, kCentre,
                        {0.f, side * 0.1f + (1 - i) * side * 0.13f}, {side * 0.42f, side * 0.075f});
        Theme::Paint(line, Theme::kText, Theme::Capsule());
    }
}

// A speech bubble: a panel with a text, not taking presses.
Text* Bubble(UIRect* node, const char* key, float size) {
    Theme::Panel(node, Theme::kPanel, Theme::kGold, Theme::Rounded(40.f), false);
    Text* t =
        Keyed(Theme::Label(Theme::Fill("Text", node), "", Theme::kHeading, size, Theme::kGold), key,
              size * 0.5f);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    return t;
}

}  // namespace

void HudPanel::BuildTemplate(GameObject& root) {
    auto* page = Theme::PageRoot<HudPanel>(root, ViewTemplates::kLayerMain);
    UIRect* r = UIRect::Of(root);

    // The bars span the screen's width and reach far past its edge, behind a
    // notch or a home bar the page's content keeps clear of.
    UIRect* topBar =
        Theme::Node("TopBar", r, kTop, kTop, {0.f, 52.f + kBarBleed}, {0.f, 368.f + kBarBleed});
    topBar->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    topBar->SetSizeDelta({44.f, 368.f + kBarBleed});
    Theme::Panel(topBar, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(56.f), true);

    Pill(r, "btn_CoinOpen", -kPillX, kCoin, Theme::kGold, page->btn_CoinOpen, page->CoinAmountTxt,
         page->CoinPos, "CoinPos", "0");
    Pill(r, "btn_CashOpen", kPillX, kCashNote, Theme::kCash, page->btn_CashOpen, page->CashText,
         page->CashPos, "CashPos", "0.00");

    UIRect* level = Theme::Node("Level", r, kTop, {-446.f, kRowY}, {138.f, 138.f});
    UIRect* levelGlow = Theme::Fill("Glow", level);
    levelGlow->SetSizeDelta({70.f, 70.f});
    Theme::Paint(levelGlow, glm::vec4(1.f, 0.8f, 0.25f, 0.3f), Theme::Glow());
    Theme::Paint(Theme::Fill("Rim", level), Theme::kGoldDeep, Theme::Star());
    UIRect* star = Theme::Fill("Star", level);
    star->SetSizeDelta({-16.f, -16.f});
    Theme::Paint(star, Theme::kGold, Theme::Star());
    page->LevelTxt =
        Ref<Text>(Theme::Number(Theme::Node("LevelTxt", level, kCentre, {0.f, -2.f}, {96.f, 64.f}),
                                "1", 46.f, Theme::kText, TextAnchor::MiddleCenter));

    UIRect* xp = Theme::Node("XpSlider", r, kTop, {-86.f, kRowY}, {600.f, 46.f});
    page->XpSlider = Ref<engine::ui::Slider>(Theme::Bar(xp, Theme::kXp, 7.f));
    Text* xpLabel =
        Theme::Label(Theme::Node("XpLabel", xp, kRight, kRight, {-18.f, 0.f}, {80.f, 40.f}), "",
                     Theme::kHeading, 26.f, Theme::kText, TextAnchor::MiddleRight);
    Keyed(xpLabel, "hud_xp", 14.f)->SetWrap(false);
    xpLabel->SetOutline(Theme::kNumberOutline, 2.f);

    UIRect* timerChip = Theme::Node("TimerChip", r, kTop, {364.f, kRowY}, {232.f, 62.f});
    Theme::Panel(timerChip, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", timerChip, kLeft, {38.f, 0.f}, {56.f, 56.f}), kStopwatch, 38.f);
    page->TimerChip = Ref<GameObject>(Go(timerChip));
    page->Timer = Ref<Text>(
        Theme::Label(Theme::Node("Timer", timerChip, kLeft, kLeft, {86.f, 0.f}, {132.f, 56.f}), "",
                     Theme::kHeading, 38.f, Theme::kText, TextAnchor::MiddleLeft));
    auto* timerText = page->Timer->gameObject()->AddComponent<LanguageText>();
    timerText->LanguageKey = "hud_regen_seconds";
    timerText->Args = {"30"};
    page->Timer->SetWrap(false);
    page->Timer->SetBestFit(true, 20.f);
    page->Timer->SetOutline(Theme::kNumberOutline, 2.f);

    PageButton(r, "btn_Jackpot", {0.f, 1.f}, {94.f, -398.f}, 132.f, kSlots, "hud_jackpot",
               page->btn_Jackpot);
    PageButton(r, "btn_Tournament", {0.f, 1.f}, {94.f, -550.f}, 132.f, kTrophy, "hud_event",
               page->btn_Tournament);
    PageButton(r, "btn_BigCoin", {1.f, 1.f}, {-94.f, -398.f}, 132.f, kMoneyBag, "hud_coins",
               page->btn_BigCoin);

    UIRect* bottomBar = Theme::Node("BottomBar", r, kBottom, kBottom, {0.f, -60.f - kBarBleed},
                                    {0.f, 320.f + kBarBleed});
    bottomBar->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    bottomBar->SetSizeDelta({44.f, 320.f + kBarBleed});
    Theme::Panel(bottomBar, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(56.f), true);

    UIRect* menu = PageButton(r, "btn_MenuBtn", kBottom, {-430.f, 132.f}, 160.f, nullptr,
                              "hud_menu", page->btn_MenuBtn);
    MenuLines(menu, 160.f);
    page->MenuCountText = Ref<Text>(Theme::Badge(menu, "MenuCount"));
    Go(menu)->transform()->Find("MenuCount")->gameObject()->SetActive(false);
    page->MenuPos = Ref<UIRect>(Theme::Node("MenuPos", menu, kCentre, {0.f, 0.f}, {8.f, 8.f}));
    UIRect* daily = PageButton(r, "btn_Daily", kBottom, {-254.f, 132.f}, 160.f, kCalendar,
                               "hud_daily", page->btn_Daily);
    // "!" while a day's reward waits.
    Theme::Badge(daily, "DailyBtnpoint")->SetText("!");
    page->DailyBtnpoint =
        Ref<GameObject>(Go(daily)->transform()->Find("DailyBtnpoint")->gameObject());
    page->DailyBtnpoint->SetActive(false);
    PageButton(r, "btn_Boost", kBottom, {254.f, 132.f}, 160.f, kRocket, "hud_boost",
               page->btn_Boost);
    UIRect* shop = PageButton(r, "btn_ShopBtn", kBottom, {430.f, 132.f}, 160.f, kCart, "hud_shop",
                              page->btn_ShopBtn);
    UIRect* dot = Theme::Node("ShopBtnpoint", shop, {1.f, 1.f}, {-12.f, -12.f}, {42.f, 42.f});
    Theme::Paint(dot, Theme::kText, Theme::Circle());
    UIRect* dotInner = Theme::Fill("Dot", dot);
    dotInner->SetSizeDelta({-8.f, -8.f});
    Theme::Paint(dotInner, Theme::kAlert, Theme::Circle());
    page->ShopBtnpoint = Ref<GameObject>(Go(dot));
    Go(dot)->SetActive(false);

    // The prop button: charge ring around a round button, the ready prop's
    // icon and its stock.
    UIRect* skill = Theme::Node("btn_Skill", r, kBottom, {0.f, 178.f}, {232.f, 232.f});
    UIRect* halo = Theme::Fill("Halo", skill);
    halo->SetSizeDelta({130.f, 130.f});
    Theme::Paint(halo, glm::vec4(1.f, 0.75f, 0.2f, 0.28f), Theme::Glow());
    UIRect* track = Theme::Fill("Track", skill);
    track->SetSizeDelta({40.f, 40.f});
    Theme::Paint(track, Theme::kWell, Theme::Circle());
    UIRect* ring = Theme::Fill("PropProgress", skill);
    ring->SetSizeDelta({32.f, 32.f});
    Image* ringImg = Theme::Paint(ring, Theme::kGold, Theme::Ring(22.f));
    ringImg->SetFillMethod(engine::ui::FillMethod::Radial360);
    ringImg->SetFillAmount(0.f);
    page->PropProgress = Ref<Image>(ringImg);
    UIRect* face = Theme::Fill("Face", skill);
    face->SetSizeDelta({-18.f, -18.f});
    Theme::Panel(face, Theme::kButton, Theme::kButtonRim, Theme::Circle(), true);
    page->btn_Skill = Ref<Button>(Go(skill)->AddComponent<Button>());
    auto* skillPage = Go(skill)->AddComponent<PropButton>();
    skillPage->Common = Ref<GameObject>(Go(
        Theme::Icon(Theme::Node("Common", skill, kCentre, {0.f, 0.f}, {200.f, 200.f}), kBolt, 112.f)
            ->rectTransform()));
    for (const char* icon : {kBomb, kHammer, kShake}) {
        UIRect* n = Theme::Node("Skill", skill, kCentre, {0.f, 0.f}, {200.f, 200.f});
        Theme::Icon(n, icon, 112.f);
        Go(n)->SetActive(false);
        skillPage->Skills.emplace_back(Go(n));
    }
    skillPage->PropCount = Ref<Text>(Theme::Badge(skill, "PropBadge", {-34.f, -34.f}));
    Go(skill)->transform()->Find("PropBadge")->gameObject()->SetActive(false);

    UIRect* skillFx = Theme::Node("ef_skill_appear", r, kBottom, {0.f, 178.f}, {380.f, 380.f});
    Theme::Paint(Theme::Fill("Glow", skillFx), glm::vec4(1.f, 0.85f, 0.3f, 0.7f), Theme::Glow());
    Theme::Icon(Theme::Fill("Icon", skillFx), kSparkles, 150.f);
    Go(skillFx)->AddComponent<HudPop>();
    Go(skillFx)->SetActive(false);
    page->ef_skill_appear = Ref<GameObject>(Go(skillFx));

    UIRect* itemFx = Theme::Node("ef_Item_appear", r, kBottom, {-430.f, 340.f}, {240.f, 240.f});
    Theme::Paint(Theme::Fill("Glow", itemFx), glm::vec4(0.5f, 0.85f, 1.f, 0.7f), Theme::Glow());
    UIRect* itemImg = Theme::Node("Picture", itemFx, kCentre, {0.f, 0.f}, {120.f, 120.f});
    page->ef_Item_appear_img = Ref<Image>(Theme::Paint(itemImg, glm::vec4(1.f)));
    Go(itemFx)->AddComponent<HudPop>();
    Go(itemFx)->SetActive(false);
    page->ef_Item_appear = Ref<GameObject>(Go(itemFx));

    // First-run tip: a welcome card over a dimmed board; its button goes on.
    UIRect* first = Theme::Fill("FirstEnterTip", r);
    first->SetIgnoresParentPadding(true);
    Theme::Paint(first, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", first, kCentre, {0.f, 40.f}, {860.f, 720.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    // A medallion over the card's top edge, clear of the title.
    Theme::GlowIcon(card, "Art", kTop, {0.f, 30.f}, 260.f, kCoin,
                    glm::vec4(1.f, 0.8f, 0.3f, 0.45f));
    Text* welcome = Theme::Label(Theme::Node("Title", card, kCentre, {0.f, 90.f}, {800.f, 120.f}),
                                 "", Theme::kHeading, 96.f, Theme::kGold);
    Keyed(welcome, "guide_welcome", 48.f)->SetWrap(false);
    welcome->SetOutline(Theme::kNumberOutline, 5.f);
    Keyed(Theme::Label(Theme::Node("Body", card, kCentre, {0.f, -50.f}, {740.f, 150.f}), "",
                       Theme::kBody, Theme::kBodySize, Theme::kText),
          "guide_body", 26.f);
    UIRect* go = Theme::Node("btn_go", card, kBottom, {0.f, 110.f}, {480.f, 140.f});
    page->btn_goButton =
        Ref<Button>(Theme::MakeButton(go, Theme::kGo, Theme::kGoRim, Theme::Rounded(46.f)));
    Text* goText =
        Keyed(Theme::Label(Theme::Fill("Label", go), "", Theme::kHeading, 62.f, Theme::kText),
              "guide_go", 30.f);
    goText->SetWrap(false);
    goText->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 4.f);
    Go(first)->SetActive(false);
    page->FirstEnterTip = Ref<GameObject>(Go(first));

    // Guide hints that point and let the press through.
    // Placed from the centre, as the tray is on every shape.
    UIRect* tapHere = Theme::Node("TapHereTip", r, kCentre, {0.f, 100.f}, {420.f, 320.f});
    Theme::Icon(Theme::Node("Hand", tapHere, kTop, {0.f, -70.f}, {160.f, 160.f}), kPointUp, 130.f);
    Bubble(Theme::Node("Bubble", tapHere, kBottom, {0.f, 60.f}, {380.f, 100.f}), "hud_tap_here",
           54.f);
    Go(tapHere)->SetActive(false);
    page->TapHereTip = Ref<GameObject>(Go(tapHere));

    UIRect* collect = Theme::Node("CollectTip", r, kBottom, {-300.f, 410.f}, {470.f, 300.f});
    Bubble(Theme::Node("Bubble", collect, kTop, {0.f, -60.f}, {470.f, 120.f}), "hud_collect_tip",
           40.f);
    Theme::Icon(Theme::Node("Hand", collect, kBottom, {-130.f, 0.f}, {124.f, 124.f}), kPointDown,
                96.f);
    Go(collect)->SetActive(false);
    page->CollectTip = Ref<GameObject>(Go(collect));

    // Between the side buttons, below the level row: it covers no control.
    UIRect* broke = Theme::Node("OutOfCoinTip", r, kTop, {0.f, -385.f}, {560.f, 150.f});
    Theme::Panel(broke, glm::vec4(0.42f, 0.07f, 0.16f, 0.96f), Theme::kAlert, Theme::Rounded(40.f),
                 false);
    Theme::Icon(Theme::Node("Icon", broke, kLeft, {22.f, 0.f}, {100.f, 100.f}), kCoin, 76.f);
    Text* brokeTitle =
        Theme::Label(Theme::Node("Title", broke, kLeft, kLeft, {134.f, 24.f}, {404.f, 60.f}), "",
                     Theme::kHeading, 44.f, Theme::kGold, TextAnchor::MiddleLeft);
    Keyed(brokeTitle, "hud_out_of_coins", 24.f)->SetWrap(false);
    brokeTitle->SetOutline(Theme::kNumberOutline, 3.f);
    Keyed(Theme::Label(Theme::Node("Body", broke, kLeft, kLeft, {134.f, -28.f}, {404.f, 48.f}), "",
                       Theme::kBody, 28.f, Theme::kText, TextAnchor::MiddleLeft),
          "hud_free_coin_every", 16.f)
        ->SetWrap(false);
    auto* brokePop = Go(broke)->AddComponent<HudPop>();
    brokePop->lifetime = 3.f;
    // A gentle swell, so that even at its peak it stays clear of the side buttons.
    brokePop->punch = 0.08f;
    Go(broke)->SetActive(false);
    page->OutOfCoinTip = Ref<GameObject>(Go(broke));
}
