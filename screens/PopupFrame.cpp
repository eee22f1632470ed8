#include "screens/PopupFrame.h"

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

Text* ButtonLabel(UIRect* button, const std::string& label, float size, glm::vec4 outline) {
    Text* t =
        Theme::Label(Theme::Fill("Label", button), label, Theme::kHeading, size, Theme::kText);
    t->SetWrap(false);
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
    card->gameObject()->AddComponent<PopupOpen>();
    UIRect* ribbon = Theme::Node("Ribbon", card, kTop, {0.f, 0.f}, {size.x * 0.74f, kRibbonHeight});
    Theme::Panel(ribbon, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(40.f), false);
    Text* t =
        Theme::Label(Theme::Fill("Title", ribbon), title, Theme::kHeading, 74.f, Theme::kText);
    t->SetWrap(false);
    t->SetBestFit(true, 44.f);
    t->SetOutline(Theme::kNumberOutline, 5.f);
    return Parts{card, t};
}

Button* PopupFrame::PrimaryButton(UIRect* parent, const std::string& label, glm::vec2 anchor,
                                  glm::vec2 pos, glm::vec2 size, const std::string& name) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, size);
    Button* b = Theme::MakeButton(node, Theme::kGo, Theme::kGoRim, Theme::Rounded(46.f));
    ButtonLabel(node, label, 62.f, kGoOutline);
    return b;
}

Button* PopupFrame::VideoButton(UIRect* parent, const std::string& label, glm::vec2 anchor,
                                glm::vec2 pos, glm::vec2 size, const std::string& name) {
    UIRect* node = Theme::Node(name, parent, anchor, pos, size);
    Button* b = Theme::MakeButton(node, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(46.f));
    const float mark = size.y * 0.62f;
    UIRect* disc = Theme::Node("Play", node, {0.f, 0.5f}, {size.y * 0.55f, 0.f}, {mark, mark});
    Theme::Paint(disc, glm::vec4(1.f, 1.f, 1.f, 0.92f), Theme::Circle());
    Text* play = Theme::Label(Theme::Fill("Mark", disc), kPlayMark, Theme::kBody, mark * 0.5f,
                              Theme::kGoldDeep, TextAnchor::MiddleCenter);
    play->SetWrap(false);
    UIRect* text = Theme::Node("Label", node, {0.5f, 0.5f}, {size.y * 0.3f, 0.f},
                               {size.x - size.y * 1.1f, size.y * 0.8f});
    Text* t = Theme::Label(text, label, Theme::kHeading, 54.f, Theme::kText);
    t->SetWrap(false);
    t->SetBestFit(true, 30.f);
    t->SetOutline(Theme::kNumberOutline, 4.f);
    return b;
}

Button* PopupFrame::CloseButton(UIRect* card) {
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
    UIRect* node =
        Theme::Node(name, parent, kCentre, pos, {parent->sizeDelta().x - 80.f, size * 1.3f});
    return Theme::Number(node, initial, size, color, TextAnchor::MiddleCenter);
}

Text* PopupFrame::Body(UIRect* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       const std::string& text) {
    return Theme::Label(Theme::Node(name, parent, kCentre, pos, size), text, Theme::kBody,
                        Theme::kBodySize, Theme::kText);
}
