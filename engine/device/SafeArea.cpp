#include "engine/device/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ParseNumber.h"

namespace engine {
namespace {

float Clean(float v) {
    return std::isfinite(v) && v > 0.f ? v : 0.f;
}

bool PositiveFinite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0.f && v.y > 0.f;
}

}  // namespace

void SafeArea::SetInsets(const SafeAreaInsets& insets) {
    const SafeAreaInsets clean{Clean(insets.left), Clean(insets.top), Clean(insets.right),
                               Clean(insets.bottom)};
    if (clean == insets_)
        return;
    insets_ = clean;
    ++version_;
}

void SafeArea::SetViewport(glm::vec2 offset, glm::vec2 size, glm::vec2 windowSize,
                           float pixelsPerUnit) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !PositiveFinite(size) ||
        !PositiveFinite(windowSize) || !std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0.f)
        return;
    const Viewport v{offset, size, windowSize, pixelsPerUnit};
    if (viewport_ && viewport_->offset == v.offset && viewport_->size == v.size &&
        viewport_->window == v.window && viewport_->pixelsPerUnit == v.pixelsPerUnit)
        return;
    viewport_ = v;
    ++version_;
}

SafeAreaInsets SafeArea::ViewportPixels() {
    if (!viewport_)
        return insets_;
    const Viewport& v = *viewport_;
    // A bar beside a pillar-boxed viewport already keeps the game clear of
    // what lies under it.
    const glm::vec2 far = v.window - v.offset - v.size;
    auto reach = [&](float inset, float gap) {
        return std::max(0.f, inset - std::max(0.f, gap)) * v.pixelsPerUnit;
    };
    return {reach(insets_.left, v.offset.x), reach(insets_.top, v.offset.y),
            reach(insets_.right, far.x), reach(insets_.bottom, far.y)};
}

void SafeArea::Reset() {
    insets_ = {};
    viewport_.reset();
    ++version_;
}

Result<SafeAreaInsets> SafeArea::Parse(const std::string& text) {
    std::vector<float> values;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        float v = 0.f;
        if (!ParseNumber(part, v) || !std::isfinite(v) || v < 0.f)
            return Error{"the safe area needs four numbers of 0 or more, L,T,R,B; got '" + text +
                         "'"};
        values.push_back(v);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (values.size() != 4)
        return Error{"the safe area needs four numbers of 0 or more, L,T,R,B; got '" + text + "'"};
    return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

}  // namespace engine
