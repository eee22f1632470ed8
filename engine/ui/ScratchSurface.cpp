#include "engine/ui/ScratchSurface.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/ui/UIRect.h"

namespace engine::ui {
namespace {

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping t measures to the nearer end beyond the segment, which rounds the stroke's caps. A
    // zero-length segment takes t = 0, so EraseAt cuts a disc.
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

ScratchSurface::ScratchSurface() : mask_(kDefaultResolution * kDefaultResolution, 255) {}

void ScratchSurface::SetMaskResolution(int width, int height) {
    maskWidth_ = std::clamp(width, 1, kMaxResolution);
    maskHeight_ = std::clamp(height, 1, kMaxResolution);
    mask_.assign(static_cast<size_t>(maskWidth_) * maskHeight_, 255);
    erased_ = 0;
    completed_ = false;
    ++maskVersion_;
    SetDirty();
}

void ScratchSurface::SetBrushRadius(float radius) {
    if (std::isfinite(radius) && radius >= 0.f)
        brushRadius_ = radius;
}

void ScratchSurface::SetCompletionThreshold(float threshold) {
    if (std::isfinite(threshold))
        threshold_ = std::clamp(threshold, 0.f, 1.f);
}

void ScratchSurface::SetCoverSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetDirty();
}

void ScratchSurface::SetInputEnabled(bool on) {
    inputEnabled_ = on;
    if (!on)
        stroking_ = false;
}

float ScratchSurface::erasedFraction() const {
    return static_cast<float>(static_cast<double>(erased_) / static_cast<double>(mask_.size()));
}

int ScratchSurface::RequiredCells() const {
    // A hair below the exact product, so that 0.7 of 100 cells needs 70
    // whatever the float rounding of 0.7.
    const double cells = static_cast<double>(threshold_) * static_cast<double>(mask_.size());
    // At 128 x 128 cells and 0.7 the product is about 11468.8, so 11469 cells must go. A threshold
    // of 0 needs none, and the next UpdateProgress completes.
    return static_cast<int>(std::ceil(cells - 1e-3));
}

void ScratchSurface::Cover() {
    std::fill(mask_.begin(), mask_.end(), uint8_t{255});
    erased_ = 0;
    completed_ = false;
    stroking_ = false;
    ++maskVersion_;
    SetDirty();
}

void ScratchSurface::Uncover() {
    const int before = erased_;
    std::fill(mask_.begin(), mask_.end(), uint8_t{0});
    erased_ = static_cast<int>(mask_.size());
    Changed(before);
}

void ScratchSurface::UpdateProgress() {
    const float fraction = erasedFraction();
    onProgress.Invoke(fraction);
    if (!completed_ && erased_ >= RequiredCells()) {
        // Set before the event, so a listener that erases more or calls UpdateProgress does not
        // fire completion a second time.
        completed_ = true;
        onCompleted.Invoke(fraction);
    }
}

void ScratchSurface::Changed(int before) {
    // A stroke over cells that are already bare leaves the count as it was, so it causes no upload
    // and no event.
    if (erased_ == before)
        return;
    ++maskVersion_;
    SetDirty();
    UpdateProgress();
}

glm::vec2 ScratchSurface::CellCentre(int x, int y, const Rect& r) const {
    // Row 0 is the top one while local y points up, so rows count down from yMax.
    return {r.xMin() + (x + 0.5f) * r.width / maskWidth_,
            r.yMax() - (y + 0.5f) * r.height / maskHeight_};
}

void ScratchSurface::EraseLine(glm::vec2 a, glm::vec2 b) {
    const Rect r = rectTransform()->rect();
    if (r.width <= 0.f || r.height <= 0.f)
        return;
    const int before = erased_;
    const float cw = r.width / maskWidth_;
    const float ch = r.height / maskHeight_;
    auto column = [&](float x) { return static_cast<int>(std::floor((x - r.xMin()) / cw)); };
    auto row = [&](float y) { return static_cast<int>(std::floor((r.yMax() - y) / ch)); };
    const glm::vec2 lo = glm::min(a, b) - glm::vec2(brushRadius_);
    const glm::vec2 hi = glm::max(a, b) + glm::vec2(brushRadius_);
    const int x0 = std::max(column(lo.x), 0);
    const int x1 = std::min(column(hi.x), maskWidth_ - 1);
    // Rows grow downwards, so the highest y gives the first row and the lowest y the last. A
    // stroke wholly outside the rect leaves an empty range, and the loops do not run.
    const int y0 = std::max(row(hi.y), 0);
    const int y1 = std::min(row(lo.y), maskHeight_ - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            uint8_t& cell = mask_[static_cast<size_t>(y) * maskWidth_ + x];
            // Skipping bare cells keeps erased_ exact when strokes overlap.
            if (cell == 0)
                continue;
            if (SegmentDistance(CellCentre(x, y, r), a, b) <= brushRadius_) {
                cell = 0;
                ++erased_;
            }
        }
    }
    // The cells under the ends always go, even with a brush finer than a cell.
    for (glm::vec2 p : {a, b}) {
        const int x = column(p.x);
        const int y = row(p.y);
        if (x < 0 || y < 0 || x >= maskWidth_ || y >= maskHeight_)
            continue;
        uint8_t& cell = mask_[static_cast<size_t>(y) * maskWidth_ + x];
        if (cell != 0) {
            cell = 0;
            ++erased_;
        }
    }
    Changed(before);
}

void ScratchSurface::EraseRect(const Rect& local) {
    const Rect r = rectTransform()->rect();
    const int before = erased_;
    for (int y = 0; y < maskHeight_; ++y) {
        for (int x = 0; x < maskWidth_; ++x) {
            uint8_t& cell = mask_[static_cast<size_t>(y) * maskWidth_ + x];
            if (cell != 0 && local.Contains(CellCentre(x, y, r))) {
                cell = 0;
                ++erased_;
            }
        }
    }
    Changed(before);
}

bool ScratchSurface::IsErasedAt(glm::vec2 local) const {
    const Rect r = rectTransform()->rect();
    // A rect without width or height contains no point, so the divisions below never meet a zero.
    if (!r.Contains(local))
        return false;
    const int x =
        std::min(static_cast<int>((local.x - r.xMin()) / r.width * maskWidth_), maskWidth_ - 1);
    const int y =
        std::min(static_cast<int>((r.yMax() - local.y) / r.height * maskHeight_), maskHeight_ - 1);
    return mask_[static_cast<size_t>(y) * maskWidth_ + x] == 0;
}

void ScratchSurface::OnPointerDown(PointerEventData& data) {
    if (!inputEnabled_)
        return;
    const std::optional<glm::vec2> local = rectTransform()->ScreenToLocal(data.position);
    if (!local)
        return;
    stroking_ = true;
    last_ = *local;
    EraseAt(*local);
}

void ScratchSurface::BeginStrokeAt(glm::vec2 screen) {
    if (!inputEnabled_)
        return;
    const std::optional<glm::vec2> local = rectTransform()->ScreenToLocal(screen);
    if (!local)
        return;
    stroking_ = true;
    last_ = *local;
}

void ScratchSurface::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void ScratchSurface::OnDrag(PointerEventData& data) {
    if (!inputEnabled_ || !stroking_)
        return;
    const std::optional<glm::vec2> local = rectTransform()->ScreenToLocal(data.position);
    // last_ stays where it was, so the next position that converts is joined to it by a straight
    // line.
    if (!local)
        return;
    const glm::vec2 from = last_;
    last_ = *local;
    EraseLine(from, *local);
}

void ScratchSurface::OnPointerUp(PointerEventData&) {
    stroking_ = false;
}

void ScratchSurface::BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                                   std::vector<UIGlyphQuad>&) {
    if (erased_ == static_cast<int>(mask_.size()))
        return;
    const Rect r = rectTransform()->rect();
    if (r.width <= 0.f || r.height <= 0.f)
        return;
    UIDrawCommand c = MakeQuad(r, alpha);
    if (c.color.a <= 0.f)
        return;
    c.kind = UIDrawKind::Scratch;
    c.sprite = sprite_.get();
    // The command borrows the mask and the sprite without owning them. SetMaskResolution may move
    // the mask's storage, so a command built before it must not be used after it.
    c.mask = mask_.data();
    c.maskWidth = maskWidth_;
    c.maskHeight = maskHeight_;
    c.maskVersion = maskVersion_;
    commands.push_back(c);
}

}  // namespace engine::ui
