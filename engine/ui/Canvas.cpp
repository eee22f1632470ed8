/*
 * Keeps the list of enabled canvases and converts between canvas units and screen pixels. The
 * screen size is shared, while reference size and match belong to each canvas; scaleFactor
 * combines them afresh on each call, and size and both conversions go through it. Sorting is
 * deferred: enabling or reordering clears a flag, and ActiveCanvases sorts when next asked.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {
namespace {

glm::vec2 screen{1080.f, 1920.f};
uint64_t stamps = 1;
uint64_t screenStamp = 1;
uint64_t creations = 0;

struct Registry {
    std::vector<Canvas*> canvases;
    bool sorted = true;
};
Registry& Canvases() {
    static Registry r;
    return r;
}

// Keeps zero, negative and NaN sizes out of the divisions and logarithms in scaleFactor.
bool PositiveFinite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0.f && v.y > 0.f;
}

}  // namespace

void Canvas::SetScreenSize(glm::vec2 pixels) {
    if (!PositiveFinite(pixels) || pixels == screen)
        return;
    screen = pixels;
    screenStamp = ++stamps;
}

glm::vec2 Canvas::ScreenSize() {
    return screen;
}

// Returns the live list, so enabling or disabling a canvas while iterating over it invalidates the
// iterators.
const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    Registry& r = Canvases();
    if (!r.sorted) {
        std::stable_sort(r.canvases.begin(), r.canvases.end(), [](Canvas* a, Canvas* b) {
            if (a->sortOrder_ != b->sortOrder_)
                return a->sortOrder_ < b->sortOrder_;
            return a->creation_ < b->creation_;
        });
        r.sorted = true;
    }
    return r.canvases;
}

void Canvas::Awake() {
    creation_ = ++creations;
    rect_ = UIRect::Of(*gameObject());
    rect_->canvasOwner_ = this;
    rect_->MarkDirty();
}

void Canvas::OnEnable() {
    Registry& r = Canvases();
    if (std::find(r.canvases.begin(), r.canvases.end(), this) == r.canvases.end()) {
        r.canvases.push_back(this);
        r.sorted = false;
    }
}

void Canvas::OnDisable() {
    std::erase(Canvases().canvases, this);
}

void Canvas::OnDestroy() {
    std::erase(Canvases().canvases, this);
    // Gives up the rect only if this canvas still owns it, leaving a later owner in place.
    if (rect_ && rect_->canvasOwner_ == this)
        rect_->canvasOwner_ = nullptr;
}

void Canvas::SetSortOrder(int order) {
    if (order == sortOrder_)
        return;
    sortOrder_ = order;
    Canvases().sorted = false;
}

void Canvas::SetReferenceResolution(glm::vec2 size) {
    if (!PositiveFinite(size) || size == reference_)
        return;
    reference_ = size;
    settings_ = ++stamps;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (!std::isfinite(match))
        return;
    match = std::clamp(match, 0.f, 1.f);
    if (match == match_)
        return;
    match_ = match;
    settings_ = ++stamps;
}

// A 2160 x 1920 screen with a 1080 x 1920 reference gives logs of 1 and 0; match 0.5 blends them
// to 0.5, a scale of about 1.41.
float Canvas::scaleFactor() const {
    const float logW = std::log2(screen.x / reference_.x);
    const float logH = std::log2(screen.y / reference_.y);
    return std::exp2(logW + (logH - logW) * match_);
}

glm::vec2 Canvas::size() const {
    return screen / scaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    const float k = scaleFactor();
    return {p.x * k, screen.y - p.y * k};
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
    const float k = scaleFactor();
    return {p.x / k, (screen.y - p.y) / k};
}

uint64_t Canvas::LayoutStamp() const {
    // Both stamps come from one rising counter, so a new change of either kind exceeds all earlier
    // values and the maximum is sure to move.
    return std::max(screenStamp, settings_);
}

}  // namespace engine::ui
