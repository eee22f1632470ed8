#include "screens/minigames/MiniGameLook.h"

#include "screens/PopupFrame.h"
#include "screens/hud/Theme.h"

using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

namespace {

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};

// One counter: an icon, big digits and a green "+" that opens the shop.
Text* Counter(UIRect* page, const std::string& name, float x, const std::string& emoji,
              glm::vec4 color, const std::string& shopName, Button** shop, UIRect** icon) {
    UIRect* pill = Theme::Node(name, page, kTop, {x, MiniGameLook::kBarY}, {420.f, 96.f});
    Theme::Panel(pill, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    // Centred in the capsule's round end, clear of the digits.
    *icon = Theme::Node("Icon", pill, kLeft, kCentre, {52.f, 0.f}, {84.f, 84.f});
    Theme::Icon(*icon, emoji, 56.f);
    Text* t = Theme::Number(Theme::Node("Amount", pill, kLeft, kLeft, {112.f, 0.f}, {220.f, 80.f}),
                            "0", 50.f, color);
    t->SetWrap(false);
    t->SetBestFit(true, 30.f);
    UIRect* plus = Theme::Node(shopName, pill, kRight, {-46.f, 0.f}, {76.f, 76.f});
    *shop = Theme::MakeButton(plus, Theme::kGo, Theme::kGoRim, Theme::Circle());
    Text* p = Theme::Label(Theme::Fill("Label", plus), "+", Theme::kHeading, 56.f, Theme::kText);
    p->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 3.f);
    return t;
}

}  // namespace

Text* MiniGameLook::Backdrop(UIRect* page, const std::string& title, glm::vec4 glow) {
    Theme::Paint(page, glm::vec4(0.035f, 0.035f, 0.11f, 1.f), nullptr, true);
    Theme::Paint(Theme::Node("Glow", page, kCentre, {0.f, 60.f}, {1500.f, 1500.f}), glow,
                 Theme::Glow());
    UIRect* ribbon = Theme::Node("Ribbon", page, kTop, {0.f, kTitleY}, {620.f, kRibbonHeight});
    Theme::Panel(ribbon, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(40.f), false);
    // Clear of the ribbon's round ends.
    UIRect* area = Theme::Fill("Title", ribbon);
    area->SetSizeDelta({-60.f, 0.f});
    Text* t = Theme::Label(area, title, Theme::kHeading, 74.f, Theme::kText);
    t->SetWrap(false);
    t->SetBestFit(true, 36.f);
    t->SetOutline(Theme::kNumberOutline, 5.f);
    return t;
}

MiniGameLook::Balances MiniGameLook::BalanceBar(UIRect* page, const std::string& coinShopName,
                                                const std::string& cashShopName) {
    // The struct holds plain pointers to nodes in the page's tree; it does not own them.
    Balances b;
    // The pills are 420 wide with centres 480 apart, which leaves 60 between them.
    b.coins = Counter(page, "Coins", -250.f, "\U0001FA99", Theme::kGold, coinShopName, &b.coinShop,
                      &b.coinIcon);
    b.cash = Counter(page, "Cash", 230.f, "\U0001F4B5", Theme::kCash, cashShopName, &b.cashShop,
                     &b.cashIcon);
    return b;
}

// The parts scale with the diameter: at 100 the face is 86 across, the shine 34 by 20 and the
// digits 46 high. The text reads "?" until the caller sets a number.
Text* MiniGameLook::Ball(UIRect* parent, const std::string& name, glm::vec2 pos, float diameter,
                         glm::vec4 body, glm::vec4 rim) {
    UIRect* ball = Theme::Node(name, parent, kCentre, pos, {diameter, diameter});
    Theme::Paint(Theme::Node("Shadow", ball, kCentre, {0.f, -8.f}, {diameter, diameter}),
                 Theme::kShadow, Theme::Circle());
    Theme::Paint(ball, rim, Theme::Circle());
    // The face is a fixed 14 smaller than the ball, so a rim of 7 shows all round at any size. The
    // diameter must therefore be above 14.
    UIRect* face =
        Theme::Node("Face", ball, kCentre, {0.f, 0.f}, {diameter - 14.f, diameter - 14.f});
    Theme::Paint(face, body, Theme::Circle());
    Theme::Paint(Theme::Node("Shine", face, kCentre, {-diameter * 0.16f, diameter * 0.2f},
                             {diameter * 0.34f, diameter * 0.2f}),
                 glm::vec4(1.f, 1.f, 1.f, 0.35f), Theme::Capsule());
    Text* t = Theme::Label(Theme::Fill("Number", face), "?", Theme::kHeading, diameter * 0.46f,
                           Theme::kText, TextAnchor::MiddleCenter);
    t->SetWrap(false);
    t->SetOutline(Theme::kNumberOutline, 4.f);
    return t;
}

Button* MiniGameLook::CloseButton(UIRect* page) {
    // Pinned by its centre, 80 in from the page's right edge. Taking half the ribbon's height off
    // kTitleY lines it up with the middle of the title ribbon.
    UIRect* node = Theme::Node(PopupFrame::kClose, page, {1.f, 1.f}, {0.5f, 0.5f},
                               {-80.f, kTitleY - kRibbonHeight / 2.f}, {110.f, 110.f});
    Button* b = Theme::MakeButton(node, Theme::kAlert, Theme::kText, Theme::Circle());
    Text* x = Theme::Label(Theme::Fill("Label", node), "X", Theme::kHeading, 60.f, Theme::kText);
    x->SetOutline(glm::vec4(0.35f, 0.f, 0.05f, 1.f), 3.f);
    return b;
}
