/*
 * Turns raw pointer positions into press, drag, click and scroll events for scene objects.
 * RaycastAll merges the hits of the registered ray-casters into one top-most-first list;
 * GetEventHandler climbs from the top hit to the nearest object able to take the event, and
 * Execute delivers it to that object's components. PointerDown stores the press and drag targets
 * in data_, and PointerMove and PointerUp send events from it only while pressed_ is set. The
 * static dispatch calls touch none of that state.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine::ui {
namespace {

template <typename H>
bool Send(GameObject* target, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    // Handlers are gathered before the first call because a handler may add or remove components,
    // which would upset a loop over components(). Each Ref is checked again just before its call,
    // so a component that an earlier handler disabled is skipped.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            handlers.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled())
            (dynamic_cast<H*>(c)->*fn)(data);
    }
    return !handlers.empty();
}

template <typename H>
bool Has(const GameObject* target) {
    for (const auto& c : target->components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            return true;
    return false;
}

GameObject* ParentOf(GameObject* g) {
    Transform* p = g->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

}  // namespace

EventSystem& EventSystem::Main() {
    static EventSystem system;
    return system;
}

bool EventSystem::Execute(GameObject* target, PointerEventKind kind, PointerEventData& data) {
    if (!target || target->IsDestroyed())
        return false;
    switch (kind) {
        case PointerEventKind::Down:
            return Send(target, data, &IPointerDownHandler::OnPointerDown);
        case PointerEventKind::Up:
            return Send(target, data, &IPointerUpHandler::OnPointerUp);
        case PointerEventKind::Click:
            return Send(target, data, &IPointerClickHandler::OnPointerClick);
        case PointerEventKind::InitializePotentialDrag:
            return Send(target, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        case PointerEventKind::BeginDrag:
            return Send(target, data, &IBeginDragHandler::OnBeginDrag);
        case PointerEventKind::Drag:
            return Send(target, data, &IDragHandler::OnDrag);
        case PointerEventKind::EndDrag:
            return Send(target, data, &IEndDragHandler::OnEndDrag);
        case PointerEventKind::Scroll:
            return Send(target, data, &IScrollHandler::OnScroll);
    }
    return false;
}

bool EventSystem::HasHandler(const GameObject* target, PointerEventKind kind) {
    if (!target)
        return false;
    switch (kind) {
        case PointerEventKind::Down:
            return Has<IPointerDownHandler>(target);
        case PointerEventKind::Up:
            return Has<IPointerUpHandler>(target);
        case PointerEventKind::Click:
            return Has<IPointerClickHandler>(target);
        case PointerEventKind::InitializePotentialDrag:
            return Has<IInitializePotentialDragHandler>(target);
        case PointerEventKind::BeginDrag:
            return Has<IBeginDragHandler>(target);
        case PointerEventKind::Drag:
            return Has<IDragHandler>(target);
        case PointerEventKind::EndDrag:
            return Has<IEndDragHandler>(target);
        case PointerEventKind::Scroll:
            return Has<IScrollHandler>(target);
    }
    return false;
}

GameObject* EventSystem::GetEventHandler(GameObject* target, PointerEventKind kind) {
    for (GameObject* g = target; g; g = ParentOf(g))
        if (HasHandler(g, kind))
            return g;
    return nullptr;
}

GameObject* EventSystem::ExecuteHierarchy(GameObject* target, PointerEventKind kind,
                                          PointerEventData& data) {
    GameObject* handler = GetEventHandler(target, kind);
    if (handler)
        Execute(handler, kind, data);
    return handler;
}

void EventSystem::Register(GraphicRaycaster* raycaster) {
    if (std::find(raycasters_.begin(), raycasters_.end(), raycaster) == raycasters_.end())
        raycasters_.push_back(raycaster);
}

void EventSystem::Unregister(GraphicRaycaster* raycaster) {
    std::erase(raycasters_, raycaster);
}

void EventSystem::RaycastAll(const PointerEventData& data,
                             std::vector<RaycastResult>& results) const {
    // Only the entries added here are sorted; whatever the caller already had in results keeps its
    // place at the front.
    const size_t first = results.size();
    for (GraphicRaycaster* r : raycasters_)
        r->Raycast(data, results);
    // Each ray-caster's hits are already top-most first.
    std::stable_sort(results.begin() + static_cast<std::ptrdiff_t>(first), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         // Canvas rank outweighs depth: a hit with rank 1 and depth 0 comes before
                         // one with rank 0 and depth 7.
                         if (a.canvasRank != b.canvasRank)
                             return a.canvasRank > b.canvasRank;
                         return a.depth > b.depth;
                     });
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen) const {
    PointerEventData data;
    data.position = screen;
    std::vector<RaycastResult> out;
    RaycastAll(data, out);
    return out;
}

bool EventSystem::IsPointerOverUI() const {
    return IsPointerOverUI(input_.position());
}

bool EventSystem::IsPointerOverUI(glm::vec2 screen) const {
    return !RaycastAll(screen).empty();
}

RaycastResult EventSystem::TopHit(glm::vec2 screen) const {
    std::vector<RaycastResult> hits = RaycastAll(screen);
    return hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::PointerDown(glm::vec2 screen) {
    // A second press without a release first finishes the old one at the last known position, so
    // its target still gets Up. This must happen before data_, which holds the old targets, is
    // replaced.
    if (pressed_)
        PointerUp(input_.position());
    input_.OnDown(screen);
    data_ = PointerEventData{};
    data_.position = screen;
    data_.pressPosition = screen;
    data_.eligibleForClick = true;
    data_.pointerCurrentRaycast = TopHit(screen);
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    pressed_ = true;

    GameObject* hit = data_.pointerCurrentRaycast.gameObject.Get();
    data_.rawPointerPress = hit;
    // The press goes to the nearest Down handler; without one, the nearest Click handler is
    // remembered so that PointerUp can still click it.
    GameObject* press = ExecuteHierarchy(hit, PointerEventKind::Down, data_);
    if (!press)
        press = GetEventHandler(hit, PointerEventKind::Click);
    data_.pointerPress = press;
    // The drag target is looked up apart from the press target and may be another object: a button
    // inside a draggable panel gives press = button and drag = panel.
    GameObject* drag = GetEventHandler(hit, PointerEventKind::Drag);
    data_.pointerDrag = drag;
    if (drag)
        Execute(drag, PointerEventKind::InitializePotentialDrag, data_);
}

void EventSystem::PointerMove(glm::vec2 screen) {
    input_.OnMove(screen);
    if (!pressed_)
        return;
    data_.delta = screen - data_.position;
    data_.position = screen;
    data_.pointerCurrentRaycast = TopHit(screen);
    GameObject* drag = data_.pointerDrag.Get();
    if (!drag)
        return;
    if (!data_.dragging) {
        // Distance is measured from the press, not from the last move: with a threshold of 10, a
        // press at (100, 100) starts dragging at (106, 108), where the length is exactly 10.
        const bool far = glm::length(screen - data_.pressPosition) >= dragThreshold_;
        if (data_.useDragThreshold && !far)
            return;
        // BeginDrag handlers still see dragging as false; it is set once they return, so later
        // moves go straight to Drag.
        Execute(drag, PointerEventKind::BeginDrag, data_);
        data_.dragging = true;
        GameObject* press = data_.pointerPress.Get();
        // When the drag belongs to another object, the pressed one gets its Up now and is
        // forgotten, so PointerUp sends it neither a second Up nor a Click. If both are the same
        // object, a release over it can still click.
        if (press && press != drag) {
            Execute(press, PointerEventKind::Up, data_);
            data_.eligibleForClick = false;
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
        }
    }
    Execute(drag, PointerEventKind::Drag, data_);
}

void EventSystem::PointerUp(glm::vec2 screen) {
    input_.OnUp(screen);
    if (!pressed_)
        return;
    // Cleared before handlers run, so a CancelPointer call from one of them returns at once.
    pressed_ = false;
    data_.delta = screen - data_.position;
    data_.position = screen;
    data_.pointerCurrentRaycast = TopHit(screen);
    GameObject* press = data_.pointerPress.Get();
    if (press)
        Execute(press, PointerEventKind::Up, data_);
    // Looked up after Up was sent, so an Up handler that disables the Click component prevents the
    // click. The object that took the press must also be the nearest Click handler under the
    // release point.
    GameObject* over =
        GetEventHandler(data_.pointerCurrentRaycast.gameObject.Get(), PointerEventKind::Click);
    if (press && press == over && data_.eligibleForClick)
        Execute(press, PointerEventKind::Click, data_);
    if (data_.dragging)
        if (GameObject* drag = data_.pointerDrag.Get())
            Execute(drag, PointerEventKind::EndDrag, data_);
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
}

bool EventSystem::Scroll(glm::vec2 screen, glm::vec2 notches) {
    // A separate event data object leaves data_, and with it a press in progress, untouched.
    PointerEventData data;
    data.position = screen;
    data.pressPosition = screen;
    data.scrollDelta = notches;
    data.pointerCurrentRaycast = TopHit(screen);
    return ExecuteHierarchy(data.pointerCurrentRaycast.gameObject.Get(), PointerEventKind::Scroll,
                            data) != nullptr;
}

void EventSystem::CancelPointer() {
    if (!pressed_)
        return;
    pressed_ = false;
    input_.OnUp(input_.position());
    if (GameObject* press = data_.pointerPress.Get())
        Execute(press, PointerEventKind::Up, data_);
    if (data_.dragging)
        if (GameObject* drag = data_.pointerDrag.Get())
            Execute(drag, PointerEventKind::EndDrag, data_);
    data_ = PointerEventData{};
}

// Sends no events: a pressed or dragged object gets neither Up nor EndDrag, so use CancelPointer
// when handlers must hear of the end.
void EventSystem::Reset() {
    pressed_ = false;
    data_ = PointerEventData{};
    input_.Reset();
    dragThreshold_ = 10.f;
}

}  // namespace engine::ui
