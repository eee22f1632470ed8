#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Result.h"
#include "engine/ui/text/Image.h"

namespace engine::ui {

enum class SpriteKind : uint8_t { RoundedRect, Circle, Ring, Capsule, Star, Glow, Bitmap };

// What an Image draws: a shape given by a signed distance field, which the
// renderer draws crisply at any size, or an RGBA bitmap held in memory. Shapes
// are fitted to the box they are drawn in; lengths (corner radius, ring
// thickness, glow softness) are in canvas units and keep their size when the
// box grows, so a panel keeps its corners. Immutable once made.
class Sprite {
public:
    // Sizes are clamped to at least 0; a radius to half the shorter side.
    static std::shared_ptr<const Sprite> RoundedRect(glm::vec2 nativeSize, float cornerRadius);
    static std::shared_ptr<const Sprite> Circle(float diameter);
    static std::shared_ptr<const Sprite> Ring(float diameter, float thickness);
    // A bar with fully round ends (radius half the shorter side).
    static std::shared_ptr<const Sprite> Capsule(glm::vec2 nativeSize);
    // `points` is clamped to 3..64 and `innerRatio` (inner to outer radius) to 0.05..1.
    static std::shared_ptr<const Sprite> Star(float diameter, int points, float innerRatio = 0.5f);
    // A round glow: opaque at the centre, fading to nothing at the edge over
    // `softness` canvas units (clamped to 0..radius).
    static std::shared_ptr<const Sprite> Glow(float diameter, float softness);
    // The bitmap's own size is the native size. Fails for an empty image or
    // one whose pixel buffer does not match its size.
    static Result<std::shared_ptr<const Sprite>> Bitmap(text::Image image);

    SpriteKind kind() const { return kind_; }
    glm::vec2 nativeSize() const { return nativeSize_; }
    float cornerRadius() const { return cornerRadius_; }
    float thickness() const { return thickness_; }
    int points() const { return points_; }
    float innerRatio() const { return innerRatio_; }
    float softness() const { return softness_; }
    // Null unless kind() is Bitmap.
    const text::Image* bitmap() const { return bitmap_.get(); }
    // Unique per sprite, for batching and texture caches.
    uint64_t id() const { return id_; }

    // Signed distance in canvas units (negative inside) from `p`, relative to
    // the centre of a box of `size` with y up, to the shape fitted into that
    // box. A bitmap's shape is its box.
    float Distance(glm::vec2 p, glm::vec2 size) const;
    // Opacity 0..1 at `p`: the edge is smoothed over one pixel of
    // `unitsPerPixel` canvas units; bitmaps give their sampled alpha.
    float Coverage(glm::vec2 p, glm::vec2 size, float unitsPerPixel = 1.f) const;
    // Straight-alpha colour at `p`: white with the coverage as alpha for
    // shapes, the bilinear texel for bitmaps, transparent outside the box.
    glm::vec4 Sample(glm::vec2 p, glm::vec2 size, float unitsPerPixel = 1.f) const;

private:
    Sprite(SpriteKind kind, glm::vec2 nativeSize);

    SpriteKind kind_;
    glm::vec2 nativeSize_;
    float cornerRadius_ = 0.f;
    float thickness_ = 0.f;
    int points_ = 0;
    float innerRatio_ = 0.f;
    float softness_ = 0.f;
    std::shared_ptr<const text::Image> bitmap_;
    uint64_t id_;
};

}  // namespace engine::ui
