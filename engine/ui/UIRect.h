#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;

// The rectangle of a UI element, laid out from its parent's: anchors (0..1 of
// the parent's rect), pivot (0..1 of its own rect), anchored position and
// size delta, in canvas units with y up. The anchored position is the x and y
// of the Transform's local position, so tweens of the local position move the
// element; the Transform's rotation and scale turn and scale it about its
// pivot. Layout is computed lazily and only again after a change.
class UIRect final : public Component {
public:
    // A new active object named `name` under `parent` (null: the scene root)
    // carrying a UIRect.
    static UIRect* Create(std::string name, Transform* parent = nullptr);
    static UIRect* Create(std::string name, UIRect* parent);
    // The object's UIRect, added when it has none.
    static UIRect* Of(GameObject& object);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    // Sets the size delta so that the rect has this size under its current
    // anchors and parent.
    void SetSize(glm::vec2 size);
    // Fills the parent: anchors (0,0)-(1,1), no offsets.
    void Stretch();

    // Whether children lay out inside the part of this rect the canvas's
    // safe area leaves (see Canvas::SafeInsets): a full-screen page keeps its
    // own rect (and what is painted on it) over the whole screen while its
    // content stays clear of notches and rounded corners.
    bool safeAreaPadding() const { return safeAreaPadding_; }
    void SetSafeAreaPadding(bool on);
    // Whether this rect lays out against its parent's whole rect, not the
    // padded part (a dim or backdrop that must cover everything).
    bool ignoresParentPadding() const { return ignoresPadding_; }
    void SetIgnoresParentPadding(bool on);
    // The part of the rect where children lay out, in local space.
    Rect contentRect() const;

    // Own rect in local space: origin at the pivot, canvas units, y up.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // Bounds in canvas units (y up, origin at the canvas's bottom-left).
    Rect CanvasRect() const;
    // Bounds in screen pixels (y down, origin at the top-left).
    Rect ScreenRect() const;
    // The pivot in screen pixels.
    glm::vec2 ScreenPosition() const { return LocalToScreen({0.f, 0.f}); }
    glm::vec2 LocalToCanvas(glm::vec2 local) const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    // Empty when the element is scaled to nothing.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screen) const;
    std::optional<glm::vec2> CanvasToLocal(glm::vec2 canvasPoint) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
    // Local space to canvas units and to screen pixels.
    const glm::mat3& LocalToCanvasMatrix() const;
    const glm::mat3& LocalToScreenMatrix() const;

    // A visual scale about the pivot on top of the Transform's scale, used by
    // controls for their pressed look so that it never fights a tween.
    float pressScale() const { return pressScale_; }
    void SetPressScale(float scale);

    // The canvas this rect belongs to (null outside any canvas), and the
    // nearest UIRect above it.
    Canvas* canvas() const;
    UIRect* parentRect() const;
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* group() const { return group_; }
    RectMask* mask() const { return mask_; }

    // Bumped each time this rect is laid out again.
    uint64_t layoutSerial() const { return serial_; }
    // Rect computations done in this process, for tests of laziness.
    static uint64_t LayoutPasses();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Graphic;
    friend class GraphicRaycaster;
    friend class RectMask;
    friend class UIDrawList;

    void MarkDirty();
    // Brings the whole chain up to the canvas up to date.
    void EnsureLayout() const;
    // Brings this rect up to date, assuming `parent` (its resolved parent) is.
    void RefreshFrom(const UIRect* parent) const;
    void Recompute(const UIRect* parent) const;
    UIRect* ResolveParent() const;
    // Child rects in sibling order (children without a UIRect are skipped).
    const std::vector<UIRect*>& ChildRects() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.f};
    float pressScale_ = 1.f;
    bool safeAreaPadding_ = false;
    bool ignoresPadding_ = false;

    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectMask* mask_ = nullptr;
    Canvas* canvasOwner_ = nullptr;

    mutable bool dirty_ = true;
    mutable Rect rect_;
    mutable Rect content_;
    mutable glm::mat3 toCanvas_{1.f};
    mutable glm::mat3 toScreen_{1.f};
    mutable Canvas* canvas_ = nullptr;
    mutable uint64_t serial_ = 0;
    mutable uint64_t seenTransformVersion_ = ~0ull;
    mutable uint64_t seenParentSerial_ = ~0ull;
    mutable uint64_t seenCanvasStamp_ = ~0ull;
    mutable const UIRect* seenParent_ = nullptr;

    mutable Transform* parentTransform_ = nullptr;
    mutable Ref<UIRect> parentRect_;
    mutable bool parentResolved_ = false;
    mutable bool parentFound_ = false;
    mutable uint64_t parentStructure_ = 0;

    mutable std::vector<Transform*> childTransforms_;
    mutable std::vector<UIRect*> childRects_;
    mutable std::vector<Ref<UIRect>> childRefs_;
    mutable uint64_t childStructure_ = 0;
};

}  // namespace engine::ui
