#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

// A scratch-off cover over its rect. Pressing and dragging erase it with a
// round brush along the whole path, so a fast drag leaves no gaps. What is
// erased is kept in a coarse mask of cells (128 x 128 by default), which is
// what the erased fraction counts and what the renderer cuts out of the
// cover. onProgress fires with the erased fraction after every change;
// onCompleted fires once when the fraction reaches the completion threshold.
class ScratchSurface final : public Graphic,
                             public IPointerDownHandler,
                             public IInitializePotentialDragHandler,
                             public IDragHandler,
                             public IPointerUpHandler {
public:
    static constexpr int kDefaultResolution = 128;
    static constexpr int kMaxResolution = 1024;

    ScratchSurface();

    // Clamped to 1..kMaxResolution per side; covers the whole card again.
    void SetMaskResolution(int width, int height);
    int maskWidth() const { return maskWidth_; }
    int maskHeight() const { return maskHeight_; }
    // Rows top to bottom: 255 covered, 0 erased.
    const std::vector<uint8_t>& mask() const { return mask_; }
    // Bumped by every change of the mask, for texture uploads.
    uint64_t maskVersion() const { return maskVersion_; }

    // Brush radius in canvas units; negative or non-finite values are ignored.
    float brushRadius() const { return brushRadius_; }
    void SetBrushRadius(float radius);
    // Fraction 0..1 at which the card counts as done (default 0.7): reached
    // when at least ceil(threshold x cells) cells are erased.
    float completionThreshold() const { return threshold_; }
    void SetCompletionThreshold(float threshold);
    const std::shared_ptr<const Sprite>& coverSprite() const { return sprite_; }
    void SetCoverSprite(std::shared_ptr<const Sprite> sprite);

    float erasedFraction() const;
    int erasedCells() const { return erased_; }
    bool isCompleted() const { return completed_; }

    // Covers the whole card again and lets completion fire again.
    void Cover();
    // Erases the whole card at once.
    void Uncover();
    // Fires onProgress with the erased fraction, and onCompleted if the
    // threshold is reached and it has not fired yet.
    void UpdateProgress();
    // Lets completion fire again without touching the mask.
    void ResetCompleted() { completed_ = false; }
    // Ends the stroke in progress: later drags erase nothing until the next press.
    void StopScratching() { stroking_ = false; }
    // Starts a stroke at a press that landed off the cover (beside it, on the
    // card's frame): nothing goes at the press, later drags erase wherever
    // the brush meets the cover.
    void BeginStrokeAt(glm::vec2 screen);
    bool inputEnabled() const { return inputEnabled_; }
    void SetInputEnabled(bool on);

    // Erases along a segment or at a point, in local space (as a drag does).
    void EraseLine(glm::vec2 fromLocal, glm::vec2 toLocal);
    void EraseAt(glm::vec2 local) { EraseLine(local, local); }
    // Erases every cell whose centre lies in `local` (local space), for
    // tools and tests that need exact areas.
    void EraseRect(const Rect& local);
    // Whether the cell whose rect holds `local` is erased.
    bool IsErasedAt(glm::vec2 local) const;

    UIEvent<float> onProgress;
    UIEvent<float> onCompleted;

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                       std::vector<UIGlyphQuad>& glyphs) override;

private:
    int RequiredCells() const;
    glm::vec2 CellCentre(int x, int y, const Rect& r) const;
    void Changed(int before);

    int maskWidth_ = kDefaultResolution;
    int maskHeight_ = kDefaultResolution;
    std::vector<uint8_t> mask_;
    uint64_t maskVersion_ = 1;
    int erased_ = 0;
    float brushRadius_ = 40.f;
    float threshold_ = 0.7f;
    bool completed_ = false;
    bool stroking_ = false;
    bool inputEnabled_ = true;
    glm::vec2 last_{0.f};
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine::ui
