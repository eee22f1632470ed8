/*
 * Builds the look of the pages from plain rects, shared sprites, and the images and texts put on
 * them. Node and Fill create a rect, Paint and Label add one drawing component to it, and the
 * larger builders stack such children from back to front. Sprites are generated on first request
 * and kept in function-local statics, so pages asking for the same shape share one object. The
 * rects and components handed back live in the scene tree at or under the rect passed in.
 */
#include "screens/hud/Theme.h"

#include "engine/ui/CanvasGroup.h"

#include <map>

#include "engine/scene/GameObject.h"

using engine::ui::Image;
using engine::ui::Sprite;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

std::shared_ptr<const Sprite> Theme::Rounded(float radius) {
    static std::map<float, std::shared_ptr<const Sprite>> made;
    // A new radius inserts a null entry, and since `s` refers to that entry, the assignment below
    // fills the cache itself. Keys compare exactly: 36 and 36.5 make two sprites, both kept until
    // the program ends.
    auto& s = made[radius];
    if (!s)
        s = Sprite::RoundedRect({256.f, 256.f}, radius);
    return s;
}

std::shared_ptr<const Sprite> Theme::Capsule() {
    static auto s = Sprite::Capsule({256.f, 128.f});
    return s;
}

std::shared_ptr<const Sprite> Theme::Circle() {
    static auto s = Sprite::Circle(256.f);
    return s;
}

std::shared_ptr<const Sprite> Theme::Ring(float thickness) {
    // Kept apart from the map in Rounded, so a thickness equal to some radius cannot fetch the
    // wrong shape.
    static std::map<float, std::shared_ptr<const Sprite>> made;
    auto& s = made[thickness];
    if (!s)
        s = Sprite::Ring(256.f, thickness);
    return s;
}

std::shared_ptr<const Sprite> Theme::Star() {
    static auto s = Sprite::Star(256.f, 5, 0.55f);
    return s;
}

std::shared_ptr<const Sprite> Theme::Glow() {
    static auto s = Sprite::Glow(256.f, 128.f);
    return s;
}

UIRect* Theme::Node(const std::string& name, UIRect* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
    // With the pivot on the anchor, `pos` is the gap between matching points: anchor {1, 1} with
    // pos {-10, -10} puts the top-right corner 10 units in from the parent's.
    return Node(name, parent, anchor, anchor, pos, size);
}

UIRect* Theme::Node(const std::string& name, UIRect* parent, glm::vec2 anchor, glm::vec2 pivot,
                    glm::vec2 pos, glm::vec2 size) {
    UIRect* r = UIRect::Create(name, parent);
    r->SetAnchors(anchor, anchor);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return r;
}

UIRect* Theme::ScrollList(UIRect* view, engine::ui::ScrollView** scroll) {
    // Invisible but a ray-cast target, so a drag that starts between the rows still lands on the
    // view.
    Paint(view, kClear, nullptr, true);
    auto* scrollView = view->gameObject()->AddComponent<engine::ui::ScrollView>();
    UIRect* content = UIRect::Create("Content", view);
    // Spans the view's width with its top edge pinned. The height starts at 0 and nothing here
    // raises it.
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetSizeDelta({0.f, 0.f});
    scrollView->SetContent(content);
    *scroll = scrollView;
    return content;
}

UIRect* Theme::Fill(const std::string& name, UIRect* parent) {
    UIRect* r = UIRect::Create(name, parent);
    r->Stretch();
    return r;
}

Image* Theme::Paint(UIRect* rect, glm::vec4 color, std::shared_ptr<const Sprite> sprite, bool hit) {
    // Adds a new image on each call, so paint a rect once; layered looks use one child per layer.
    Image* img = rect->gameObject()->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    img->SetColor(color);
    img->SetRaycastTarget(hit);
    return img;
}

UIRect* Theme::Panel(UIRect* rect, glm::vec4 body, glm::vec4 rim,
                     std::shared_ptr<const Sprite> shape, bool hit) {
    UIRect* shadow = Fill("Shadow", rect);
    // 10 wider, 6 taller and 12 lower: the shadow shows 5 units at each side and 15 below (3 +
    // 12), and its top hides 9 under the panel's top edge.
    shadow->SetSizeDelta({10.f, 6.f});
    shadow->SetAnchoredPosition({0.f, -kShadowDrop});
    Paint(shadow, kShadow, shape);
    UIRect* edge = Fill("Rim", rect);
    // The rim takes the hits because it covers the whole rect; the shadow and body stay out of ray
    // casts.
    Paint(edge, rim, shape, hit);
    UIRect* inner = Fill("Body", rect);
    // 5 shorter and moved down 2.5, the body keeps the bottom edge and bares 5 units of rim at the
    // top, plus 1 at each side.
    inner->SetSizeDelta({-2.f, -kRimWidth});
    inner->SetAnchoredPosition({0.f, -kRimWidth * 0.5f});
    Paint(inner, body, shape);
    return inner;
}

Text* Theme::Label(UIRect* rect, const std::string& text, const char* font, float size,
                   glm::vec4 color, TextAnchor align) {
    Text* t = rect->gameObject()->AddComponent<Text>();
    t->SetFont(font);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    // Labels lie over buttons and panels and would otherwise catch the presses meant for them.
    t->SetRaycastTarget(false);
    t->SetText(text);
    return t;
}

Text* Theme::Number(UIRect* rect, const std::string& text, float size, glm::vec4 color,
                    TextAnchor align) {
    Text* t = Label(rect, text, kHeading, size, color, align);
    t->SetWrap(false);
    // Long numbers shrink on their one line instead of wrapping, down to 60% of the size: 58 may
    // go to 34.8.
    t->SetBestFit(true, size * 0.6f);
    t->SetOutline(kNumberOutline, kNumberOutlineWidth);
    return t;
}

Text* Theme::Icon(UIRect* rect, const std::string& emoji, float size) {
    Text* t = Label(rect, emoji, kBody, size, glm::vec4(1.f), TextAnchor::MiddleCenter);
    t->SetWrap(false);
    t->SetRichText(false);
    return t;
}

engine::ui::Button* Theme::MakeButton(UIRect* rect, glm::vec4 body, glm::vec4 rim,
                                      std::shared_ptr<const Sprite> shape) {
    Panel(rect, body, rim, std::move(shape), true);
    return rect->gameObject()->AddComponent<engine::ui::Button>();
}

void Theme::SetButtonEnabled(engine::ui::Button* button, bool on) {
    if (!button)
        return;
    button->SetInteractable(on);
    engine::GameObject* go = button->gameObject();
    // The group fades the button together with its children. It is added on the first call and
    // reused afterwards.
    auto* group = go->GetComponent<engine::ui::CanvasGroup>();
    if (!group)
        group = go->AddComponent<engine::ui::CanvasGroup>();
    group->SetAlpha(on ? 1.f : 0.4f);
}

Text* Theme::Badge(UIRect* owner, const std::string& name, glm::vec2 offset) {
    UIRect* badge = Node(name, owner, {1.f, 1.f}, {0.5f, 0.5f}, offset, {58.f, 58.f});
    Paint(Fill("Ring", badge), kText, Circle());
    UIRect* dot = Fill("Dot", badge);
    // 8 units smaller than the ring, so 4 units of the light disc stay visible all round: 50
    // inside 58.
    dot->SetSizeDelta({-8.f, -8.f});
    Paint(dot, kAlert, Circle());
    Text* t = Number(Fill("Count", badge), "0", kBadgeSize, kText, TextAnchor::MiddleCenter);
    // Replaces the outline Number has just set, so it must come after that call.
    t->SetOutline(glm::vec4(0.35f, 0.f, 0.05f, 1.f), 2.f);
    return t;
}

Text* Theme::GlowIcon(UIRect* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      float size, const std::string& emoji, glm::vec4 glow) {
    UIRect* holder = Node(name, parent, anchor, pos, {size, size});
    UIRect* halo = Fill("Glow", holder);
    // The halo is 1.6 times the node and the emoji 0.66 of it: for size 100, 160 and 66.
    halo->SetSizeDelta({size * 0.6f, size * 0.6f});
    Paint(halo, glow, Glow());
    return Icon(Fill("Icon", holder), emoji, size * 0.66f);
}

engine::ui::Slider* Theme::Bar(UIRect* node, glm::vec4 fillColor, float inset) {
    Panel(node, kWell, kPanelRim, Capsule(), false);
    UIRect* area = Fill("FillArea", node);
    area->SetSizeDelta({-2.f * inset, -2.f * inset});
    area->SetAnchoredPosition({0.f, -1.f});
    UIRect* fill = Fill("Fill", area);
    Paint(fill, fillColor, Capsule());
    UIRect* shine = Node("Shine", fill, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -3.f}, {0.f, 8.f});
    // Node pins to a point; these anchors stretch the shine along the top of the fill instead, so
    // it follows the fill's width, 16 units shorter. The size is set again because it is now
    // relative to the new anchors.
    shine->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    shine->SetSizeDelta({-16.f, 8.f});
    Paint(shine, glm::vec4(1.f, 1.f, 1.f, 0.35f), Capsule());
    auto* slider = node->gameObject()->AddComponent<engine::ui::Slider>();
    slider->SetFillRect(fill);
    slider->SetRange(0.f, 1.f);
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(0.f);
    return slider;
}
