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

// The safe area as last seen, stamped like the screen so that layouts notice
// when the platform reports new insets.
uint64_t seenSafeVersion = 0;
uint64_t safeStamp = 1;
SafeAreaInsets safePixels;

// Each axis's two insets shrunk together to at most half of the screen: a
// layout never has less than that to work in.
SafeAreaInsets Bounded(SafeAreaInsets in) {
    auto bound = [](float& a, float& b, float length) {
        const float limit = length * 0.5f;
        if (a + b > limit && a + b > 0.f) {
            const float k = limit / (a + b);
            a *= k;
            b *= k;
        }
    };
    bound(in.left, in.right, screen.x);
    bound(in.top, in.bottom, screen.y);
    return in;
}

const SafeAreaInsets& SafePixels() {
    static glm::vec2 seenScreen{0.f};
    if (SafeArea::Version() != seenSafeVersion || seenScreen != screen) {
        const SafeAreaInsets now = Bounded(SafeArea::ViewportPixels());
        seenSafeVersion = SafeArea::Version();
        seenScreen = screen;
        if (!(now == safePixels)) {
            safePixels = now;
            safeStamp = ++stamps;
        }
    }
    return safePixels;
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

void Canvas::SetScaleMode(ScaleMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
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

float Canvas::scaleFactor() const {
    if (mode_ == ScaleMode::Expand) {
        const SafeAreaInsets& in = SafePixels();
        const glm::vec2 safe{screen.x - in.left - in.right, screen.y - in.top - in.bottom};
        return std::min(safe.x / reference_.x, safe.y / reference_.y);
    }
    const float logW = std::log2(screen.x / reference_.x);
    const float logH = std::log2(screen.y / reference_.y);
    return std::exp2(logW + (logH - logW) * match_);
}

glm::vec2 Canvas::size() const {
    return screen / scaleFactor();
}

SafeAreaInsets Canvas::SafeInsets() const {
    const SafeAreaInsets& px = SafePixels();
    const float k = scaleFactor();
    return {px.left / k, px.top / k, px.right / k, px.bottom / k};
}

Rect Canvas::SafeRect() const {
    const SafeAreaInsets in = SafeInsets();
    const glm::vec2 s = size();
    return {in.left, in.bottom, s.x - in.left - in.right, s.y - in.top - in.bottom};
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
    SafePixels();
    return std::max({screenStamp, settings_, safeStamp});
}

}  // namespace engine::ui
