#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/device/SafeArea.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class UIRect;

// The root of a UI tree, covering the whole screen. Canvas units are scaled
// to screen pixels from a reference resolution (1080 x 1920 portrait by
// default): the scale blends, on a log scale, the width ratio (match 0) and
// the height ratio (match 1), or, expanding, is the one at which the whole
// reference fits inside the screen's safe area (engine::SafeArea), so that
// the canvas only ever grows past the reference. Canvases draw in ascending sort order, equal
// orders in creation order; within a canvas, later siblings draw above
// earlier ones. A Canvas is always a root: a canvas below another one is
// drawn on its own and not as part of its parent.
class Canvas final : public Component {
public:
    // The one screen all canvases fill, in pixels; non-positive or
    // non-finite sizes are ignored. Defaults to 1080 x 1920.
    static void SetScreenSize(glm::vec2 pixels);
    static glm::vec2 ScreenSize();

    enum class ScaleMode { MatchWidthOrHeight, Expand };

    // Enabled canvases on active objects, in draw order (bottom first).
    static const std::vector<Canvas*>& ActiveCanvases();

    int sortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);
    glm::vec2 referenceResolution() const { return reference_; }
    // Non-positive or non-finite sizes are ignored.
    void SetReferenceResolution(glm::vec2 size);
    float matchWidthOrHeight() const { return match_; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);
    ScaleMode scaleMode() const { return mode_; }
    void SetScaleMode(ScaleMode mode);

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas size in canvas units.
    glm::vec2 size() const;
    // How far the screen's unsafe edges reach into the canvas, in canvas
    // units. Each axis keeps at least half of the screen.
    SafeAreaInsets SafeInsets() const;
    // The canvas less its unsafe edges, in canvas units.
    Rect SafeRect() const;
    // Canvas units (y up, origin bottom-left) to screen pixels (y down,
    // origin top-left) and back.
    glm::vec2 CanvasToScreen(glm::vec2 p) const;
    glm::vec2 ScreenToCanvas(glm::vec2 p) const;

    UIRect* rect() const { return rect_; }
    // Changes whenever the mapping to the screen changes.
    uint64_t LayoutStamp() const;
    uint64_t creationIndex() const { return creation_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int sortOrder_ = 0;
    glm::vec2 reference_{1080.f, 1920.f};
    float match_ = 0.5f;
    ScaleMode mode_ = ScaleMode::MatchWidthOrHeight;
    uint64_t settings_ = 0;
    uint64_t creation_ = 0;
    UIRect* rect_ = nullptr;
};

}  // namespace engine::ui
