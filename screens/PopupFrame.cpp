#include "screens/PopupFrame.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "screens/PopupOpen.h"
#include "screens/hud/Theme.h"

using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec4 kGoOutline{0.04f, 0.28f, 0.1f, 1.f};
// U+25B6 with the text presentation selector: a flat play mark in the label's
// colour rather than the emoji's blue tile.
constexpr const char* kPlayMark = "\u25B6\uFE0E";

// The child has to be named "Label": PageTexts::KeyLabel finds a button's text by that name.
Text* ButtonLabel(UIRect* button, const std::string& label, float size, glm::vec4 outline) {
    Text* t =
        Theme::Label(Theme::Fill("Label", button), label, Theme::kHeading, size, Theme::kText);
    t->SetWrap(false);
    // With wrapping off, a long translation gives way in size instead of breaking into lines, down
    // to 0.6 of `size`: a label of 62 can shrink to 37.2.
    t->SetBestFit(true, size * 0.6f);
    t->SetOutline(outline, 4.f);
    return t;
}

}  // namespace

PopupFrame::Parts PopupFrame::Build(engine::GameObject& root, const std::string& title,
                                    glm::vec2 size, glm::vec2 pos) {
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", r, kCentre, pos, size);
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    // The spring sits on the card and not on the root, so the dim layer keeps its full size and
    // covers the page while the card scales.
    card->gameObject()->AddComponent<PopupOpen>();
    // The ribbon follows the card's width: a card 780 wide gets a ribbon of 577.2, and the title
    // shrinks to fit it.
    UIRect* ribbon = Theme::Node("Ribbon", card, kTop, {0.f, 0.f}, {size.x * 0.74f, kRibbonHeight});
    Theme::Panel(ribbon, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(40.f), false);
    Text* t =
        Theme::Label(Theme::Fill("Title", ribbon), title, Theme::kHeading, 74.f, Theme::kText);
    t->SetWrap(false);
    t->SetBestFit(true, 44.f);
    t->SetOutline(Theme::kNumberOutline, 5.f);
    // The title is handed back because pages may pass "" and have the language table fill it
    // through this pointer.
    return Parts{card, t};
}

// The Button sits on the node that also holds the label, so switching its object off hides the
// whole control.
Button* PopupFrame::PrimaryButton(UIRect* parent, const std::string& label, glm::vec2 anchor,
                                  glm::vec2 pos, glm::vec2 size, const std::string& name) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, size);
    Button* b = Theme::MakeButton(node, Theme::kGo, Theme::kGoRim, Theme::Rounded(46.f));
    ButtonLabel(node, label, 62.f, kGoOutline);
    return b;
}

Button* PopupFrame::GoldButton(UIRect* parent, const std::string& label, glm::vec2 anchor,
                               glm::vec2 pos, glm::vec2 size, const std::string& name) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, size);
    Button* b = Theme::MakeButton(node, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(46.f));
    ButtonLabel(node, label, 62.f, Theme::kNumberOutline);
    return b;
}

Button* PopupFrame::VideoButton(UIRect* parent, const std::string& label, glm::vec2 anchor,
                                glm::vec2 pos, glm::vec2 size, const std::string& name) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, size);
    Button* b = Theme::MakeButton(node, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(46.f));
    // The disc and its mark scale with the button's height: at 140 the disc is 86.8 across and the
    // mark is set at 43.4.
    const float mark = size.y * 0.62f;
    UIRect* disc = Theme::Node("Play", node, {0.f, 0.5f}, {size.y * 0.55f, 0.f}, {mark, mark});
    Theme::Paint(disc, glm::vec4(1.f, 1.f, 1.f, 0.92f), Theme::Circle());
    Text* play = Theme::Label(Theme::Fill("Mark", disc), kPlayMark, Theme::kBody, mark * 0.5f,
                              Theme::kGoldDeep, TextAnchor::MiddleCenter);
    play->SetWrap(false);
    // The label starts clear of the play mark, whose left edge is at
    // size.y * 0.55, so a long translation filling it never runs under the mark.
    const float left = size.y * 0.55f + mark + size.y * 0.05f;
    UIRect* text = Theme::Node("Label", node, {0.f, 0.5f}, {left, 0.f},
                               {size.x - left - size.y * 0.17f, size.y * 0.8f});
    Text* t = Theme::Label(text, label, Theme::kHeading, 54.f, Theme::kText);
    t->SetWrap(false);
    t->SetBestFit(true, 30.f);
    t->SetOutline(Theme::kNumberOutline, 4.f);
    return b;
}

engine::ui::Toggle* PopupFrame::VideoToggle(UIRect* parent, const std::string& label,
                                            glm::vec2 anchor, glm::vec2 pos,
                                            const std::string& name) {
    UIRect* row = Theme::Node(name, parent, anchor, pos, {560.f, 96.f});
    Theme::Paint(row, Theme::kWell, Theme::Capsule(), true);
    auto* toggle = row->gameObject()->AddComponent<engine::ui::Toggle>();
    // A dark box with a gold outline, centred in the capsule's rounded end so it
    // stands clear of the label; on, it fills green with a white tick.
    UIRect* box = Theme::Node("Box", row, {0.f, 0.5f}, kCentre, {56.f, 0.f}, {64.f, 64.f});
    Theme::Paint(box, Theme::kGold, Theme::Rounded(16.f));
    UIRect* well = Theme::Fill("Well", box);
    well->SetSizeDelta({-10.f, -10.f});
    Theme::Paint(well, Theme::kNight, Theme::Rounded(12.f));
    UIRect* tick = Theme::Fill("Check", box);
    tick->SetSizeDelta({-10.f, -10.f});
    Theme::Paint(tick, Theme::kGo, Theme::Rounded(12.f));
    // U+2713 has no emoji form, so it is drawn in the label's white.
    Text* mark =
        Theme::Label(Theme::Fill("Tick", tick), "\u2713", Theme::kBody, 50.f, Theme::kText);
    mark->SetWrap(false);
    mark->SetBold(true);
    mark->SetOutline(kGoOutline, 3.f);
    toggle->SetGraphic(tick->gameObject());
    UIRect* text = Theme::Node("Label", row, {0.f, 0.5f}, {0.f, 0.5f}, {108.f, 0.f}, {430.f, 70.f});
    Text* t = Theme::Label(text, std::string(kPlayMark) + " " + label, Theme::kHeading, 40.f,
                           Theme::kGold, TextAnchor::MiddleLeft);
    t->SetWrap(false);
    t->SetBestFit(true, 24.f);
    return toggle;
}

Button* PopupFrame::CloseButton(UIRect* card) {
    // The centre lies 26 inside the card's corner and the radius is 55, so the disc sticks out by
    // 29 past both edges.
    UIRect* node =
        Theme::Node(kClose, card, {1.f, 1.f}, {0.5f, 0.5f}, {-26.f, -26.f}, {110.f, 110.f});
    Button* b = Theme::MakeButton(node, Theme::kAlert, Theme::kText, Theme::Circle());
    Text* x = Theme::Label(Theme::Fill("Label", node), "X", Theme::kHeading, 60.f, Theme::kText);
    x->SetOutline(glm::vec4(0.35f, 0.f, 0.05f, 1.f), 3.f);
    return b;
}

Text* PopupFrame::RewardIcon(UIRect* parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 pos, float size, const std::string& emoji, glm::vec4 glow) {
    return Theme::GlowIcon(parent, name, anchor, pos, size, emoji, glow);
}

Text* PopupFrame::Amount(UIRect* parent, const std::string& name, glm::vec2 pos,
                         const std::string& initial, glm::vec4 color, float size) {
    // The parent's sizeDelta is read as its width. That holds for a node built with an explicit
    // size, but not for a stretched one, whose delta is a difference from its own parent. A 780
    // wide card gives a number 700 wide.
    UIRect* node =
        Theme::Node(name, parent, kCentre, pos, {parent->sizeDelta().x - 80.f, size * 1.3f});
    return Theme::Number(node, initial, size, color, TextAnchor::MiddleCenter);
}

Text* PopupFrame::InfoRow(UIRect* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                          const std::string& emoji, const std::string& text) {
    UIRect* row = Theme::Node(name, parent, kCentre, pos, size);
    // The well is as tall as the row but stops at 120. A 900 x 160 row gets a well of 120, and its
    // text starts at 148 and is 752 wide.
    const float well = std::min(size.y, 120.f);
    UIRect* icon = Theme::Node("Icon", row, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {well, well});
    Theme::Paint(icon, Theme::kWell, Theme::Circle());
    Theme::Icon(Theme::Fill("Emoji", icon), emoji, well * 0.56f);
    UIRect* body = Theme::Node("Text", row, {0.f, 0.5f}, {0.f, 0.5f}, {well + 28.f, 0.f},
                               {size.x - well - 28.f, size.y});
    Text* t = Theme::Label(body, text, Theme::kBody, 36.f, Theme::kText, TextAnchor::MiddleLeft);
    t->SetBestFit(true, 26.f);
    return t;
}

// Icon and caption sizes come from the tile's height. The caption is set at 0.15 of it with a
// best-fit minimum of 22, so a tile needs a height of about 147 or more for the minimum to stay
// below the starting size.
Button* PopupFrame::Tile(UIRect* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                         const std::string& emoji, const std::string& caption) {
    UIRect* node = Theme::Node(name, parent, kCentre, pos, size);
    Button* b = Theme::MakeButton(node, Theme::kButton, Theme::kButtonRim, Theme::Rounded(40.f));
    Theme::Icon(
        Theme::Node("Icon", node, kCentre, {0.f, size.y * 0.12f}, {size.x * 0.6f, size.y * 0.5f}),
        emoji, size.y * 0.36f);
    UIRect* text = Theme::Node("Label", node, {0.5f, 0.f}, {0.f, size.y * 0.16f},
                               {size.x - 24.f, size.y * 0.22f});
    Text* t = Theme::Label(text, caption, Theme::kHeading, size.y * 0.15f, Theme::kText);
    t->SetWrap(false);
    t->SetBestFit(true, 22.f);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    return b;
}

Text* PopupFrame::CashTag(UIRect* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const std::string& amount) {
    UIRect* tag = Theme::Node(name, parent, anchor, pos, size);
    Theme::Panel(tag, Theme::kWell, Theme::kCash, Theme::Capsule(), false);
    // Centred on the capsule's round end, clear of the amount.
    Theme::Icon(Theme::Node("Icon", tag, {0.f, 0.5f}, {0.5f, 0.5f}, {size.y * 0.55f, 0.f},
                            {size.y * 0.8f, size.y * 0.8f}),
                "\U0001F4B5", size.y * 0.5f);
    UIRect* text = Theme::Node("Text", tag, {0.f, 0.5f}, {0.f, 0.5f}, {size.y * 1.0f, 0.f},
                               {size.x - size.y * 1.2f, size.y * 0.9f});
    Text* t = Theme::Number(text, amount, size.y * 0.56f, Theme::kCash, TextAnchor::MiddleCenter);
    t->SetWrap(false);
    return t;
}

Text* PopupFrame::Balance(UIRect* parent, glm::vec2 pos, const std::string& icon,
                          const std::string& textName, glm::vec4 color) {
    UIRect* balance = Theme::Node("Balance", parent, kCentre, pos, {380.f, 76.f});
    Theme::Panel(balance, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", balance, {0.f, 0.5f}, {44.f, 0.f}, {64.f, 64.f}), icon, 46.f);
    // Well clear of the icon: a banknote's band beside "0.00" reads as a 1.
    return Theme::Number(
        Theme::Node(textName, balance, {0.f, 0.5f}, {0.f, 0.5f}, {116.f, 0.f}, {250.f, 64.f}),
        "0.00", 44.f, color);
}

// Alignment and wrapping are left to Theme::Label's defaults, so a change there changes these
// texts too.
Text* PopupFrame::Body(UIRect* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       const std::string& text) {
    return Theme::Label(Theme::Node(name, parent, kCentre, pos, size), text, Theme::kBody,
                        Theme::kBodySize, Theme::kText);
}
