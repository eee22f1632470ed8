#include "screens/ViewTemplates.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Slider.h"
#include "framework/LoadPanel.h"
#include "framework/PausePanel.h"
#include "framework/Tips.h"
#include "framework/TipsPanel.h"
#include "framework/UIObjectMask.h"
#include "framework/ViewMgr.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPop.h"
#include "screens/hud/Theme.h"
#include "screens/hud/Vo_MainUIPanel.h"
#include "screens/hud/Vo_btn_Skill.h"
#include "screens/popups/Vo_AdShowPanel.h"
#include "screens/popups/Vo_PreloadPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"
#include "services/core/CheckNetworkCtr.h"
#include "services/core/NoNetworkView.h"
#include "services/core/VrennUILoad.h"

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

// The HUD's counters, shared with the pages whose chips fly to them.
constexpr float kPillY = -112.f;
constexpr float kPillX = 272.f;
constexpr glm::vec2 kPillSize{492.f, 112.f};
constexpr float kPillIconInset = 60.f;
constexpr float kRowY = -232.f;
constexpr glm::vec2 kCoinIconAt{-kPillX - kPillSize.x * 0.5f + kPillIconInset, kPillY};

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
constexpr const char* kGift = "\U0001F381";
constexpr const char* kNoSignal = "\U0001F4F5";

template <typename T>
T* PageRoot(GameObject& root, int layout) {
    UIRect::Of(root)->Stretch();
    T* page = root.AddComponent<T>();
    page->Layout = layout;
    return page;
}

GameObject* Go(UIRect* r) {
    return r->gameObject();
}

// A glow and an emoji on top of it.
Text* GlowIcon(UIRect* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, float size,
               const char* emoji, glm::vec4 glow) {
    UIRect* holder = Theme::Node(name, parent, anchor, pos, {size, size});
    UIRect* halo = Theme::Fill("Glow", holder);
    halo->SetSizeDelta({size * 0.6f, size * 0.6f});
    Theme::Paint(halo, glow, Theme::Glow());
    return Theme::Icon(Theme::Fill("Icon", holder), emoji, size * 0.66f);
}

// A pill counter: icon, number and a "+" that opens the shop.
UIRect* Pill(UIRect* parent, const std::string& name, float x, const char* emoji,
             glm::vec4 numberColor, Ref<Button>& button, Ref<Text>& number, Ref<UIRect>& pos,
             const char* posName, const std::string& initial) {
    UIRect* pill = Theme::Node(name, parent, kTop, {x, kPillY}, kPillSize);
    button = Ref<Button>(Theme::MakeButton(pill, Theme::kWell, Theme::kPanelRim, Theme::Capsule()));
    GlowIcon(pill, "Icon", kLeft, {kPillIconInset, 0.f}, 116.f, emoji,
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

// A square page button with an icon and a short label.
UIRect* PageButton(UIRect* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   float side, const char* emoji, const std::string& label, Ref<Button>& button) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, {side, side});
    button = Ref<Button>(Theme::MakeButton(node, Theme::kButton, Theme::kButtonRim,
                                           Theme::Rounded(Theme::kButtonRadius)));
    if (emoji)
        Theme::Icon(Theme::Node("Icon", node, kCentre, {0.f, side * 0.1f}, {side, side * 0.6f}),
                    emoji, side * 0.46f);
    Text* t = Theme::Label(Theme::Node("Label", node, kBottom, {0.f, side * 0.16f}, {side, 34.f}),
                           label, Theme::kHeading, Theme::kLabelSize, Theme::kText);
    t->SetWrap(false);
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
Text* Bubble(UIRect* node, const std::string& text, float size) {
    Theme::Panel(node, Theme::kPanel, Theme::kGold, Theme::Rounded(40.f), false);
    Text* t = Theme::Label(Theme::Fill("Text", node), text, Theme::kHeading, size, Theme::kGold);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    return t;
}

// A bar with a fill the slider moves; returns the slider.
engine::ui::Slider* Bar(UIRect* node, glm::vec4 fillColor, float inset) {
    Theme::Panel(node, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    UIRect* area = Theme::Fill("FillArea", node);
    area->SetSizeDelta({-2.f * inset, -2.f * inset});
    area->SetAnchoredPosition({0.f, -1.f});
    UIRect* fill = Theme::Fill("Fill", area);
    Theme::Paint(fill, fillColor, Theme::Capsule());
    UIRect* shine = Theme::Node("Shine", fill, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -3.f}, {0.f, 8.f});
    shine->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    shine->SetSizeDelta({-16.f, 8.f});
    Theme::Paint(shine, glm::vec4(1.f, 1.f, 1.f, 0.35f), Theme::Capsule());
    auto* slider = Go(node)->AddComponent<engine::ui::Slider>();
    slider->SetFillRect(fill);
    slider->SetRange(0.f, 1.f);
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(0.f);
    return slider;
}

void BuildHud(GameObject& root) {
    auto* page = PageRoot<Vo_MainUIPanel>(root, ViewTemplates::kLayerMain);
    UIRect* r = UIRect::Of(root);

    UIRect* topBar = Theme::Node("TopBar", r, kTop, kTop, {0.f, 52.f}, {1124.f, 368.f});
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
    page->XpSlider = Ref<engine::ui::Slider>(Bar(xp, Theme::kXp, 7.f));
    Text* xpLabel =
        Theme::Label(Theme::Node("XpLabel", xp, kRight, kRight, {-18.f, 0.f}, {80.f, 40.f}), "XP",
                     Theme::kHeading, 26.f, Theme::kText, TextAnchor::MiddleRight);
    xpLabel->SetOutline(Theme::kNumberOutline, 2.f);

    UIRect* timerChip = Theme::Node("TimerChip", r, kTop, {364.f, kRowY}, {232.f, 62.f});
    Theme::Panel(timerChip, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", timerChip, kLeft, {38.f, 0.f}, {56.f, 56.f}), kStopwatch, 38.f);
    page->TimerChip = Ref<GameObject>(Go(timerChip));
    page->Timer = Ref<Text>(
        Theme::Label(Theme::Node("Timer", timerChip, kLeft, kLeft, {86.f, 0.f}, {132.f, 56.f}),
                     "30s", Theme::kHeading, 38.f, Theme::kText, TextAnchor::MiddleLeft));
    page->Timer->SetOutline(Theme::kNumberOutline, 2.f);

    PageButton(r, "btn_Jackpot", {0.f, 1.f}, {94.f, -398.f}, 132.f, kSlots, "JACKPOT",
               page->btn_Jackpot);
    PageButton(r, "btn_Tournament", {0.f, 1.f}, {94.f, -550.f}, 132.f, kTrophy, "EVENT",
               page->btn_Tournament);
    PageButton(r, "btn_BigCoin", {1.f, 1.f}, {-94.f, -398.f}, 132.f, kMoneyBag, "COINS",
               page->btn_BigCoin);

    UIRect* bottomBar =
        Theme::Node("BottomBar", r, kBottom, kBottom, {0.f, -60.f}, {1124.f, 320.f});
    Theme::Panel(bottomBar, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(56.f), true);

    UIRect* menu = PageButton(r, "btn_MenuBtn", kBottom, {-430.f, 132.f}, 160.f, nullptr, "MENU",
                              page->btn_MenuBtn);
    MenuLines(menu, 160.f);
    page->MenuCountText = Ref<Text>(Theme::Badge(menu, "MenuCount"));
    Go(menu)->transform()->Find("MenuCount")->gameObject()->SetActive(false);
    page->MenuPos = Ref<UIRect>(Theme::Node("MenuPos", menu, kCentre, {0.f, 0.f}, {8.f, 8.f}));
    PageButton(r, "btn_Daily", kBottom, {-254.f, 132.f}, 160.f, kCalendar, "DAILY",
               page->btn_Daily);
    PageButton(r, "btn_Boost", kBottom, {254.f, 132.f}, 160.f, kRocket, "BOOST", page->btn_Boost);
    UIRect* shop = PageButton(r, "btn_ShopBtn", kBottom, {430.f, 132.f}, 160.f, kCart, "SHOP",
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
    auto* skillPage = Go(skill)->AddComponent<Vo_btn_Skill>();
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
    Theme::Paint(first, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", first, kCentre, {0.f, 40.f}, {860.f, 720.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    GlowIcon(card, "Art", kTop, {0.f, -40.f}, 260.f, kCoin, glm::vec4(1.f, 0.8f, 0.3f, 0.45f));
    Text* welcome = Theme::Label(Theme::Node("Title", card, kCentre, {0.f, 90.f}, {800.f, 120.f}),
                                 "WELCOME!", Theme::kHeading, 96.f, Theme::kGold);
    welcome->SetOutline(Theme::kNumberOutline, 5.f);
    Theme::Label(Theme::Node("Body", card, kCentre, {0.f, -50.f}, {740.f, 150.f}),
                 "Tap the tray to drop coins.\nPush them over the edge to win!", Theme::kBody,
                 Theme::kBodySize, Theme::kText);
    UIRect* go = Theme::Node("btn_go", card, kBottom, {0.f, 110.f}, {480.f, 140.f});
    page->btn_goButton =
        Ref<Button>(Theme::MakeButton(go, Theme::kGo, Theme::kGoRim, Theme::Rounded(46.f)));
    Text* goText =
        Theme::Label(Theme::Fill("Label", go), "LET'S GO!", Theme::kHeading, 62.f, Theme::kText);
    goText->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 4.f);
    Go(first)->SetActive(false);
    page->FirstEnterTip = Ref<GameObject>(Go(first));

    // Guide hints that point and let the press through.
    UIRect* tapHere = Theme::Node("TapHereTip", r, kTop, {0.f, -860.f}, {420.f, 320.f});
    Theme::Icon(Theme::Node("Hand", tapHere, kTop, {0.f, -70.f}, {160.f, 160.f}), kPointUp, 130.f);
    Bubble(Theme::Node("Bubble", tapHere, kBottom, {0.f, 60.f}, {380.f, 100.f}), "TAP HERE!", 54.f);
    Go(tapHere)->SetActive(false);
    page->TapHereTip = Ref<GameObject>(Go(tapHere));

    UIRect* collect = Theme::Node("CollectTip", r, kBottom, {-300.f, 410.f}, {470.f, 300.f});
    Bubble(Theme::Node("Bubble", collect, kTop, {0.f, -60.f}, {470.f, 120.f}),
           "COLLECT YOUR\nFREE PRIZE!", 40.f);
    Theme::Icon(Theme::Node("Hand", collect, kBottom, {-130.f, 0.f}, {124.f, 124.f}), kPointDown,
                96.f);
    Go(collect)->SetActive(false);
    page->CollectTip = Ref<GameObject>(Go(collect));

    UIRect* broke = Theme::Node("OutOfCoinTip", r, kTop, {-150.f, -372.f}, {600.f, 150.f});
    Theme::Panel(broke, glm::vec4(0.42f, 0.07f, 0.16f, 0.96f), Theme::kAlert, Theme::Rounded(40.f),
                 false);
    Theme::Icon(Theme::Node("Icon", broke, kLeft, {72.f, 0.f}, {100.f, 100.f}), kCoin, 76.f);
    Text* brokeTitle =
        Theme::Label(Theme::Node("Title", broke, kLeft, kLeft, {134.f, 24.f}, {440.f, 60.f}),
                     "OUT OF COINS!", Theme::kHeading, 44.f, Theme::kGold, TextAnchor::MiddleLeft);
    brokeTitle->SetOutline(Theme::kNumberOutline, 3.f);
    Theme::Label(Theme::Node("Body", broke, kLeft, kLeft, {134.f, -28.f}, {440.f, 48.f}),
                 "A free coin drops in every 30 s", Theme::kBody, 28.f, Theme::kText,
                 TextAnchor::MiddleLeft);
    Go(broke)->AddComponent<HudPop>()->lifetime = 3.f;
    Go(broke)->SetActive(false);
    page->OutOfCoinTip = Ref<GameObject>(Go(broke));
}

void BuildPreload(GameObject& root) {
    auto* page = PageRoot<Vo_PreloadPanel>(root, ViewTemplates::kLayerTop);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kNight, nullptr, true);
    UIRect* glow = Theme::Node("Glow", r, kCentre, {0.f, 200.f}, {1100.f, 1100.f});
    Theme::Paint(glow, glm::vec4(0.45f, 0.3f, 0.9f, 0.35f), Theme::Glow());
    GlowIcon(r, "Art", kCentre, {0.f, 300.f}, 340.f, kCoin, glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    Text* title = Theme::Label(Theme::Node("Title", r, kCentre, {0.f, -10.f}, {1000.f, 300.f}),
                               "COIN\nPUSHER", Theme::kHeading, 150.f, Theme::kGold);
    title->SetOutline(Theme::kNumberOutline, 7.f);
    title->SetLineSpacing(0.9f);
    UIRect* bar = Theme::Node("GameSlider", r, kCentre, {0.f, -330.f}, {720.f, 60.f});
    page->GameSlider = Ref<engine::ui::Slider>(Bar(bar, Theme::kGold, 8.f));
    Theme::Label(Theme::Node("Loading", r, kCentre, {0.f, -410.f}, {720.f, 60.f}), "LOADING...",
                 Theme::kHeading, 36.f, Theme::kTextDim);
    page->versionTxt =
        Ref<Text>(Theme::Label(Theme::Node("versionTxt", r, kBottom, {0.f, 80.f}, {600.f, 50.f}),
                               "", Theme::kBody, 30.f, Theme::kTextDim));
}

void BuildReceiveCoin(GameObject& root) {
    auto* page = PageRoot<Vo_ReceiveCoinPanel>(root, ViewTemplates::kLayerPopup);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", r, kCentre, {0.f, 40.f}, {840.f, 800.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    UIRect* ribbon = Theme::Node("Ribbon", card, kTop, {0.f, 0.f}, {620.f, 130.f});
    Theme::Panel(ribbon, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(40.f), false);
    Text* title = Theme::Label(Theme::Fill("Title", ribbon), "FREE COINS", Theme::kHeading, 74.f,
                               Theme::kText);
    title->SetOutline(Theme::kNumberOutline, 5.f);
    GlowIcon(card, "Art", kCentre, {0.f, 170.f}, 300.f, kCoin, glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    page->amount =
        Ref<Text>(Theme::Label(Theme::Node("amount", card, kCentre, {0.f, -20.f}, {760.f, 110.f}),
                               "", Theme::kBody, 46.f, Theme::kText));
    UIRect* balance = Theme::Node("Balance", card, kCentre, {0.f, -122.f}, {380.f, 76.f});
    Theme::Panel(balance, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", balance, kLeft, {44.f, 0.f}, {64.f, 64.f}), kCoin, 46.f);
    page->CoinText = Ref<Text>(Theme::Number(
        Theme::Node("CoinText", balance, kLeft, kLeft, {86.f, 0.f}, {270.f, 64.f}), "0.00", 44.f));
    UIRect* collect = Theme::Node("btn_Double", card, kBottom, {0.f, 64.f}, {480.f, 140.f});
    page->btn_Double =
        Ref<Button>(Theme::MakeButton(collect, Theme::kGo, Theme::kGoRim, Theme::Rounded(46.f)));
    Text* label =
        Theme::Label(Theme::Fill("Label", collect), "COLLECT", Theme::kHeading, 62.f, Theme::kText);
    label->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 4.f);
    // Where the HUD's coin counter is.
    page->coinPos = Ref<UIRect>(Theme::Node("coinPos", r, kTop, kCoinIconAt, {8.f, 8.f}));
}

// The house ad the simulated network shows: a full-screen page above all
// others but the toasts.
void BuildAdShow(GameObject& root) {
    auto* page = PageRoot<Vo_AdShowPanel>(root, ViewTemplates::kLayerTop);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kNight, nullptr, true);
    UIRect* glow = Theme::Node("Glow", r, kCentre, {0.f, 260.f}, {1200.f, 1200.f});
    Theme::Paint(glow, glm::vec4(0.45f, 0.3f, 0.9f, 0.4f), Theme::Glow());
    Theme::Label(Theme::Node("Tag", r, kTop, {0.f, -150.f}, {600.f, 60.f}), "AD", Theme::kHeading,
                 40.f, Theme::kTextDim);
    page->Art = Ref<Text>(
        GlowIcon(r, "Art", kCentre, {0.f, 380.f}, 420.f, kSlots, glm::vec4(1.f, 0.8f, 0.3f, 0.5f)));
    page->Title =
        Ref<Text>(Theme::Label(Theme::Node("Title", r, kCentre, {0.f, 40.f}, {1000.f, 160.f}), "",
                               Theme::kHeading, 110.f, Theme::kGold));
    page->Title->SetOutline(Theme::kNumberOutline, 6.f);
    page->Pitch =
        Ref<Text>(Theme::Label(Theme::Node("Pitch", r, kCentre, {0.f, -130.f}, {900.f, 200.f}), "",
                               Theme::kBody, 46.f, Theme::kText));
    page->Countdown =
        Ref<Text>(Theme::Label(Theme::Node("Countdown", r, kCentre, {0.f, -330.f}, {800.f, 80.f}),
                               "", Theme::kHeading, 52.f, Theme::kTextDim));
    UIRect* close =
        Theme::Node("btn_Close", r, {1.f, 1.f}, {1.f, 1.f}, {-60.f, -80.f}, {140.f, 140.f});
    page->btn_Close =
        Ref<Button>(Theme::MakeButton(close, Theme::kButton, Theme::kButtonRim, Theme::Circle()));
    Theme::Label(Theme::Fill("Label", close), "X", Theme::kHeading, 70.f, Theme::kText);
}

void BuildLoadPanel(GameObject& root) {
    auto* page = PageRoot<Zorl::LoadPanel>(root, ViewTemplates::kLayerTop);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", r, kCentre, {0.f, 0.f}, {560.f, 440.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    UIRect* track = Theme::Node("Track", card, kCentre, {0.f, 50.f}, {160.f, 160.f});
    Theme::Paint(track, Theme::kWell, Theme::Ring(18.f));
    UIRect* spinner = Theme::Node("Loading", card, kCentre, {0.f, 50.f}, {160.f, 160.f});
    Image* arc = Theme::Paint(spinner, Theme::kGold, Theme::Ring(18.f));
    arc->SetFillMethod(engine::ui::FillMethod::Radial360);
    arc->SetFillAmount(0.3f);
    page->Loading = Ref<engine::Transform>(Go(spinner)->transform());
    page->LoadText =
        Ref<Text>(Theme::Label(Theme::Node("LoadText", card, kCentre, {0.f, -120.f}, {500.f, 80.f}),
                               "Loading...", Theme::kBody, Theme::kBodySize, Theme::kText));
}

void BuildTipsPanel(GameObject& root) {
    PageRoot<Zorl::TipsPanel>(root, ViewTemplates::kLayerTips);
}

// A dark capsule with a white text; the toast fades both in.
void ToastLook(UIRect* r) {
    Theme::Paint(r, glm::vec4(0.f, 0.f, 0.f, 0.f), Theme::Capsule());
    Text* t =
        Theme::Label(Theme::Fill("Text", r), "", Theme::kBody, 38.f, glm::vec4(1.f, 1.f, 1.f, 0.f));
    t->SetWrap(false);
}

void BuildTips(GameObject& root) {
    UIRect* r = UIRect::Of(root);
    r->SetSizeDelta({820.f, 100.f});
    root.AddComponent<Zorl::Tips>();
    ToastLook(r);
}

void BuildPausePanel(GameObject& root) {
    auto* page = PageRoot<Zorl::PausePanel>(root, ViewTemplates::kLayerPopup);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", r, kCentre, {0.f, 0.f}, {780.f, 700.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    Text* title = Theme::Label(Theme::Node("Title", card, kTop, {0.f, -90.f}, {700.f, 110.f}),
                               "SOUND", Theme::kHeading, Theme::kTitleSize, Theme::kGold);
    title->SetOutline(Theme::kNumberOutline, 5.f);
    struct Row {
        const char* name;
        const char* label;
        Ref<Button>* button;
        Ref<GameObject>* check;
    };
    const Row rows[] = {
        {"BgMusic", "Music", &page->_bgMusicBtn, &page->_bgMusicCheck},
        {"EffectMusic", "Effects", &page->_effectMusicBtn, &page->_effectMusicCheck},
        {"Shake", "Vibration", &page->_shakeBtn, &page->_shakeCheck}};
    float y = 100.f;
    for (const Row& row : rows) {
        UIRect* n = Theme::Node(row.name, card, kCentre, {0.f, y}, {640.f, 120.f});
        *row.button = Ref<Button>(Theme::MakeButton(n, Theme::kButton, Theme::kButtonRim,
                                                    Theme::Rounded(Theme::kButtonRadius)));
        Theme::Label(Theme::Node("Label", n, kLeft, kLeft, {40.f, 0.f}, {420.f, 90.f}), row.label,
                     Theme::kHeading, 48.f, Theme::kText, TextAnchor::MiddleLeft);
        UIRect* box = Theme::Node("Box", n, kRight, {-70.f, 0.f}, {84.f, 84.f});
        Theme::Paint(box, Theme::kWell, Theme::Rounded(22.f));
        UIRect* mark = Theme::Fill("Check", box);
        mark->SetSizeDelta({-14.f, -14.f});
        Theme::Paint(mark, Theme::kGo, Theme::Rounded(16.f));
        *row.check = Ref<GameObject>(Go(mark));
        y -= 150.f;
    }
}

void BuildUIRoot(GameObject& root) {
    auto* canvas = root.AddComponent<engine::ui::Canvas>();
    canvas->SetReferenceResolution({1080.f, 1920.f});
    canvas->SetMatchWidthOrHeight(0.5f);
    root.AddComponent<engine::ui::GraphicRaycaster>();
    root.AddComponent<Zorl::UIObjectMask>();
    HudFrame::Apply(root.transform());
    UIRect* mgr = UIRect::Create("ViewMgr", root.transform());
    mgr->Stretch();
    for (const char* layer : {"Main", "Popup", "Top", "Tips"})
        Theme::Fill(layer, mgr);
    Go(mgr)->AddComponent<Zorl::ViewMgr>();
}

void BuildOverlay(GameObject& root) {
    auto* canvas = root.AddComponent<engine::ui::Canvas>();
    canvas->SetReferenceResolution({1080.f, 1920.f});
    canvas->SetSortOrder(ViewTemplates::kOverlaySortOrder);
    root.AddComponent<engine::ui::GraphicRaycaster>();
    root.AddComponent<Zorl::UIObjectMask>();
    UIRect* r = UIRect::Of(root);

    UIRect* load = Theme::Fill("LoadUI", r);
    Theme::Paint(load, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", load, kCentre, {0.f, 0.f}, {560.f, 420.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    Theme::Paint(Theme::Node("Track", load, kCentre, {0.f, 50.f}, {150.f, 150.f}), Theme::kWell,
                 Theme::Ring(16.f));
    Image* arc = Theme::Paint(Theme::Node("LoadImg", load, kCentre, {0.f, 50.f}, {150.f, 150.f}),
                              Theme::kGold, Theme::Ring(16.f));
    arc->SetFillMethod(engine::ui::FillMethod::Radial360);
    arc->SetFillAmount(0.3f);
    Theme::Label(Theme::Node("Message", load, kCentre, {0.f, -110.f}, {500.f, 80.f}), "",
                 Theme::kBody, Theme::kBodySize, Theme::kText);
    Go(load)->SetActive(false);

    UIRect* toast = Theme::Node("ToastUI", r, kCentre, {0.f, -50.f}, {820.f, 100.f});
    ToastLook(toast);
    Go(toast)->SetActive(false);

    UIRect* notice = Theme::Node("NoNetwork", r, kTop, {0.f, -340.f}, {820.f, 96.f});
    Theme::Panel(notice, glm::vec4(0.42f, 0.07f, 0.16f, 0.96f), Theme::kAlert, Theme::Capsule(),
                 false);
    Theme::Icon(Theme::Node("Icon", notice, kLeft, {62.f, 0.f}, {80.f, 80.f}), kNoSignal, 56.f);
    auto* view = Go(notice)->AddComponent<NoNetworkView>();
    view->con = Ref<Text>(
        Theme::Label(Theme::Node("con", notice, kLeft, kLeft, {116.f, 0.f}, {660.f, 80.f}), "",
                     Theme::kBody, 36.f, Theme::kText, TextAnchor::MiddleLeft));
    Go(notice)->SetActive(false);

    root.AddComponent<VrennUILoad>();
    root.AddComponent<CheckNetworkCtr>()->NotNetworkView = Ref<NoNetworkView>(view);
}

void Page(const char* name, engine::Template::Build build) {
    engine::Resources::Register(std::string("Prefabs/View/") + name, std::move(build));
}

}  // namespace

void ViewTemplates::RegisterAll() {
    Page("MainUIPanel", BuildHud);
    Page("Vo_PreloadPanel", BuildPreload);
    Page("Vo_ReceiveCoinPanel", BuildReceiveCoin);
    Page("LoadPanel", BuildLoadPanel);
    Page("Vo_AdShowPanel", BuildAdShow);
    Page("TipsPanel", BuildTipsPanel);
    Page("Tips", BuildTips);
    Page("PausePanel", BuildPausePanel);
    engine::Resources::Register(kRootPath, BuildUIRoot);
    engine::Resources::Register(kOverlayPath, BuildOverlay);
}

GameObject* ViewTemplates::CreateSceneUI() {
    if (!engine::Resources::Load(kRootPath))
        RegisterAll();
    GameObject* root = engine::Resources::Load(kRootPath)->Instantiate(nullptr);
    if (!VrennUILoad::Instance)
        engine::Resources::Load(kOverlayPath)->Instantiate(nullptr);
    return root;
}
