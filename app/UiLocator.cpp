/*
 * Searches the trees of the active canvases for elements and judges what a player could see and
 * press. FindPressable collects the elements that match a path, then narrows them by Visible and
 * Interactable, so its Error tells at which test the last candidates dropped out. PressPoint then
 * asks the event system what lies on top at the chosen point; a press by name needs both calls, in
 * that order. No state is kept between calls, so each answer holds only for the interface as it
 * stands.
 */
#include "app/UiLocator.h"

#include <functional>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRect.h"

using engine::ui::UIRect;

namespace {

// Empty parts are dropped: "/A//B/" gives A and B, while "/" gives an empty list, which
// FindPressable refuses.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Objects made from a template carry its name with " (Clone)" or "(Clone)"
// after it; a path may leave that off.
bool NameIs(const std::string& name, const std::string& segment) {
    if (name == segment)
        return true;
    constexpr std::string_view kClone = "(Clone)";
    // A name no longer than the segment has no room for a suffix. For the segment "Coin", "Coin
    // (Clone)" leaves " (Clone)" and matches once the space is gone, while "CoinBig" leaves "Big"
    // and does not.
    if (name.size() <= segment.size() || name.compare(0, segment.size(), segment) != 0)
        return false;
    std::string_view rest = std::string_view(name).substr(segment.size());
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return rest == kClone;
}

// The last segment must name the element itself; the others are sought upwards, passing over
// ancestors that do not match. For "A/C" and an element C under B under A, want starts at 1, B
// leaves it there and A brings it to 0. Taking the nearest match leaves the most ancestors for the
// segments still wanted.
bool Matches(const UIRect* rect, const std::vector<std::string>& segments) {
    if (segments.empty() || !NameIs(rect->gameObject()->name(), segments.back()))
        return false;
    size_t want = segments.size() - 1;
    for (const engine::Transform* t = rect->transform()->parent(); t && want > 0; t = t->parent())
        if (NameIs(t->gameObject()->name(), segments[want - 1]))
            --want;
    return want == 0;
}

// Depth first in sibling order, inactive objects included when asked.
void Walk(const engine::Transform* t, bool includeInactive,
          const std::function<void(UIRect*)>& visit) {
    const engine::GameObject* go = t->gameObject();
    // Leaves out the whole branch, since nothing below an inactive object is active in the
    // hierarchy.
    if (!includeInactive && !go->activeInHierarchy())
        return;
    if (UIRect* r = go->GetComponent<UIRect>())
        visit(r);
    for (const engine::Transform* child : t->children())
        Walk(child, includeInactive, visit);
}

void WalkCanvases(const UIRect* within, bool includeInactive,
                  const std::function<void(UIRect*)>& visit) {
    // The walk starts at `within`, so that element can itself be a match.
    if (within) {
        Walk(within->transform(), includeInactive, visit);
        return;
    }
    for (const engine::ui::Canvas* canvas : engine::ui::Canvas::ActiveCanvases())
        if (canvas->rect())
            Walk(canvas->rect()->transform(), includeInactive, visit);
}

// Multiplies the alphas of the enabled groups from the element upwards, so two groups at 0.5 give
// 0.25. A group that ignores its parents still counts itself, hence the break after the
// multiplication; a disabled group neither fades nor stops the walk.
float EffectiveAlpha(const UIRect* rect) {
    float alpha = 1.f;
    for (const engine::Transform* t = rect->transform(); t; t = t->parent()) {
        const auto* group = t->gameObject()->GetComponent<engine::ui::CanvasGroup>();
        if (!group || !group->enabled())
            continue;
        alpha *= group->alpha();
        if (group->ignoreParentGroups())
            break;
    }
    return alpha;
}

// An object counts as within itself.
bool IsWithin(const engine::Transform* t, const engine::Transform* ancestor) {
    for (; t; t = t->parent())
        if (t == ancestor)
            return true;
    return false;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

std::vector<UIRect*> UiLocator::VisibleElements() {
    std::vector<UIRect*> out;
    WalkCanvases(nullptr, false, [&](UIRect* r) {
        if (Visible(r))
            out.push_back(r);
    });
    return out;
}

bool UiLocator::Visible(const UIRect* rect) {
    if (!rect || !rect->gameObject()->activeInHierarchy())
        return false;
    const engine::ui::Rect r = VisibleRect(rect);
    // Written as a negated `>` so that a NaN size also counts as not visible.
    if (!(r.width > 0.f) || !(r.height > 0.f))
        return false;
    const glm::vec2 screen = engine::ui::Canvas::ScreenSize();
    if (!r.Overlaps({0.f, 0.f, screen.x, screen.y}))
        return false;
    // A small threshold instead of zero, so the last trace of a fade already counts as invisible.
    return EffectiveAlpha(rect) > 0.001f;
}

bool UiLocator::Interactable(const UIRect* rect) {
    if (!rect || !rect->gameObject()->activeInHierarchy())
        return false;
    if (!engine::ui::CanvasGroup::AllowsRaycasts(rect))
        return false;
    const engine::GameObject* go = rect->gameObject();
    // A Selectable decides alone: when it is disabled, a click handler on the same object does not
    // make the element interactable.
    if (const auto* control = go->GetComponent<engine::ui::Selectable>())
        return control->enabled() && control->IsInteractable();
    using Kind = engine::ui::PointerEventKind;
    return engine::ui::CanvasGroup::AllowsInteraction(rect) &&
           (engine::ui::EventSystem::HasHandler(go, Kind::Click) ||
            engine::ui::EventSystem::HasHandler(go, Kind::Down));
}

std::string UiLocator::PathOf(const UIRect* rect) {
    if (!rect)
        return {};
    std::string path;
    const engine::ui::Canvas* canvas = rect->canvas();
    // Without a canvas `top` stays null, and the path then runs up to the root of the scene.
    const engine::Transform* top = canvas && canvas->rect() ? canvas->rect()->transform() : nullptr;
    for (const engine::Transform* t = rect->transform(); t; t = t->parent()) {
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
        if (t == top)
            break;
    }
    return path;
}

engine::Result<UIRect*> UiLocator::FindPressable(const std::string& query, const UIRect* within) {
    const std::vector<std::string> segments = Segments(query);
    if (segments.empty())
        return engine::Error{"an element needs a name"};
    std::vector<UIRect*> named;
    // Inactive objects are included so that a hidden element is reported as not visible and not as
    // missing.
    WalkCanvases(within, true, [&](UIRect* r) {
        if (Matches(r, segments))
            named.push_back(r);
    });
    if (named.empty())
        return engine::Error{"no element named " + Quoted(query)};
    std::vector<UIRect*> visible;
    for (UIRect* r : named)
        if (Visible(r))
            visible.push_back(r);
    if (visible.empty())
        return engine::Error{Quoted(query) + " is not visible"};
    std::vector<UIRect*> usable;
    for (UIRect* r : visible)
        if (Interactable(r))
            usable.push_back(r);
    if (usable.empty())
        return engine::Error{Quoted(query) + " is not interactable"};
    // Only usable matches compete: of three elements with the name, one usable and two hidden, the
    // usable one is returned. Two usable ones are refused, since picking the first would depend on
    // sibling order.
    if (usable.size() > 1) {
        std::string all;
        for (const UIRect* r : usable)
            all += (all.empty() ? "" : ", ") + PathOf(r);
        return engine::Error{Quoted(query) + " is ambiguous (" + all + "); name more of its path"};
    }
    return usable.front();
}

// `rect` must not be null; Visible tests for that before it calls here.
engine::ui::Rect UiLocator::VisibleRect(const UIRect* rect) {
    const engine::ui::Rect own = rect->ScreenRect();
    const std::optional<engine::ui::Rect> clip = engine::ui::RectMask::ScreenClip(rect);
    return clip ? engine::ui::RectMask::Intersect(own, *clip) : own;
}

engine::Result<glm::vec2> UiLocator::PressPoint(const UIRect* rect) {
    // The centre of the visible part, not of the whole: a button 100 high with its lower 40 masked
    // is pressed 30 below its top.
    const glm::vec2 centre = VisibleRect(rect).center();
    const auto hits = engine::ui::EventSystem::Main().RaycastAll(centre);
    if (hits.empty() || !hits.front().gameObject)
        return engine::Error{Quoted(PathOf(rect)) + " takes no press at its centre"};
    const engine::GameObject* top = hits.front().gameObject.Get();
    // A hit on a descendant, such as a label on a button, counts as reaching the element; a hit on
    // a parent or sibling means it is covered.
    if (!IsWithin(top->transform(), rect->transform()))
        return engine::Error{Quoted(PathOf(rect)) + " is covered by " +
                             Quoted(PathOf(top->GetComponent<UIRect>()))};
    return centre;
}

// Each axis scales by itself, so the frame fills the screen whatever its shape. On a 540 x 960
// screen the point 100 200 becomes 50 100.
glm::vec2 UiLocator::ReferenceToScreen(glm::vec2 reference) {
    const glm::vec2 screen = engine::ui::Canvas::ScreenSize();
    return {reference.x * screen.x / kReferenceWidth, reference.y * screen.y / kReferenceHeight};
}

// The inverse scaling, applied to position and size alike; it divides by the screen size, so
// neither side may be zero.
engine::ui::Rect UiLocator::ScreenToReference(const engine::ui::Rect& r) {
    const glm::vec2 screen = engine::ui::Canvas::ScreenSize();
    const float sx = kReferenceWidth / screen.x;
    const float sy = kReferenceHeight / screen.y;
    return {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
}
