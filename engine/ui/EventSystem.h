#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RaycastResult.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class GraphicRaycaster;

// Turns pointer input into UI events for one pointer: the press goes to the
// top-most element hit (bubbling up to the first ancestor with a handler),
// a release over the element that took the press clicks it, and movement
// while held drags the element under the press once it has moved
// dragThreshold pixels (or at once when its handler asks). Positions are
// screen pixels, y down. Main thread only.
class EventSystem {
public:
    static EventSystem& Main();

    void PointerDown(glm::vec2 screen);
    void PointerMove(glm::vec2 screen);
    void PointerUp(glm::vec2 screen);
    // A mouse wheel moved by `notches` over `screen`: a scroll event for
    // the element there (bubbling); false when nothing handled it.
    bool Scroll(glm::vec2 screen, glm::vec2 notches);
    // Ends a press without a click (the window lost focus, say).
    void CancelPointer();

    // Every hit of every enabled ray-caster, top-most first: higher canvas
    // (sort order, then creation) first, then later draw order first.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screen) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    // Whether the current pointer position, or `screen`, is over any element.
    bool IsPointerOverUI() const;
    bool IsPointerOverUI(glm::vec2 screen) const;

    const PointerInput& pointer() const { return input_; }
    // The event data of the press in progress (or of the last one).
    const PointerEventData& currentPointer() const { return data_; }
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0.f ? 0.f : pixels; }

    // Sends the event to the handlers of that kind on `target` itself (enabled
    // components only); false when it has none.
    static bool Execute(GameObject* target, PointerEventKind kind, PointerEventData& data);
    // Sends the event to the first of `target` and its ancestors that has a
    // handler of that kind and returns that object (null if none has).
    static GameObject* ExecuteHierarchy(GameObject* target, PointerEventKind kind,
                                        PointerEventData& data);
    static bool HasHandler(const GameObject* target, PointerEventKind kind);
    // The first of `target` and its ancestors with a handler of that kind.
    static GameObject* GetEventHandler(GameObject* target, PointerEventKind kind);

    void Register(GraphicRaycaster* raycaster);
    void Unregister(GraphicRaycaster* raycaster);
    const std::vector<GraphicRaycaster*>& raycasters() const { return raycasters_; }

    // Forgets the press in progress and the pointer state (ray-casters stay
    // registered; they leave with their objects).
    void Reset();

private:
    RaycastResult TopHit(glm::vec2 screen) const;

    std::vector<GraphicRaycaster*> raycasters_;
    PointerInput input_;
    PointerEventData data_;
    bool pressed_ = false;
    float dragThreshold_ = 10.f;
};

}  // namespace engine::ui
