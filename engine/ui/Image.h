#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// A coloured rectangle or sprite, drawn whole or filled in part.
class Image final : public Graphic {
public:
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    // Null draws a plain rectangle of the colour.
    void SetSprite(std::shared_ptr<const Sprite> sprite);

    FillMethod fillMethod() const { return fill_; }
    void SetFillMethod(FillMethod method);
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; non-finite values are ignored.
    void SetFillAmount(float amount);
    bool fillClockwise() const { return clockwise_; }
    void SetFillClockwise(bool clockwise);

    // Draws the sprite at its own aspect ratio, centred in the rect.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    // Sizes the rect to the sprite's native size (anchors collapse to their
    // minimum so that the size delta is the size). Nothing without a sprite.
    void SetNativeSize();

    // Hits need at least this alpha (sprite coverage times colour alpha,
    // outside the filled part counts as 0); 0 accepts the whole rect.
    float alphaHitThreshold() const { return alphaHitThreshold_; }
    void SetAlphaHitThreshold(float threshold);

    // The part of the rect that is drawn (local space), after preserve aspect.
    Rect DrawnRect() const;
    // Whether a point relative to the centre (y up) lies in the filled part
    // of a radial fill that starts at the top.
    static bool RadialFillContains(glm::vec2 fromCentre, float amount, bool clockwise = true);
    // Alpha of the image at `local`: colour alpha, sprite coverage and fill.
    float AlphaAt(glm::vec2 local) const;

    bool IsRaycastLocationValid(glm::vec2 local) const override;

protected:
    void BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                       std::vector<UIGlyphQuad>& glyphs) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    FillMethod fill_ = FillMethod::None;
    float fillAmount_ = 1.f;
    bool clockwise_ = true;
    bool preserveAspect_ = false;
    float alphaHitThreshold_ = 0.f;
};

}  // namespace engine::ui
