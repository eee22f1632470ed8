/*
 * Builds immutable shapes and bitmaps, and answers for a point in a box how far the edge is, how
 * opaque the point is and what colour it has. The factories clean their inputs and fill in the
 * fields of the chosen kind. For shapes, Sample asks Coverage, which turns the result of Distance
 * into opacity. For bitmaps the call runs the other way: Coverage takes the alpha from Sample,
 * which reads texels. The kind checks at the top of both methods keep them from calling each other
 * without end.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine::ui {
namespace {

uint64_t NextId() {
    static uint64_t next = 0;
    // The count is raised before it is returned, so the first id is 1.
    return ++next;
}

glm::vec2 NonNegative(glm::vec2 v) {
    // The finite test is needed because std::max(NaN, 0.f) returns NaN; infinities also become 0.
    return {std::isfinite(v.x) ? std::max(v.x, 0.f) : 0.f,
            std::isfinite(v.y) ? std::max(v.y, 0.f) : 0.f};
}
float NonNegative(float v) {
    return std::isfinite(v) ? std::max(v, 0.f) : 0.f;
}

float RoundedBox(glm::vec2 p, glm::vec2 half, float radius) {
    // The radius is limited again here because the box drawn may be smaller than the native size.
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    // q is the offset from the corner circle's centre, folded into one quadrant. For half (50, 20)
    // and radius 10, the box corner gives q (10, 10) and a distance of about 4.1, while the centre
    // gives q (-40, -10) and -20.
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// Star polygon with `n` outer points, the first straight up: fold the point
// into one half sector and measure to the edge from outer to inner vertex.
float StarDistance(glm::vec2 p, float outer, float inner, int n) {
    const float an = glm::pi<float>() / static_cast<float>(n);
    // Passing x before y measures the angle clockwise from straight up, where the first point
    // lies.
    float a = std::atan2(p.x, p.y);
    // fmod keeps the sign of its input, so two full turns are added first to make the angle
    // positive.
    a = std::fmod(a + 4.f * glm::pi<float>(), 2.f * an);
    // The second half of a sector mirrors the first. With 5 points a sector is 72 degrees, so 50
    // degrees folds to 22.
    if (a > an)
        a = 2.f * an - a;
    const float len = glm::length(p);
    const glm::vec2 q{len * std::sin(a), len * std::cos(a)};
    const glm::vec2 A{0.f, outer};
    const glm::vec2 B{inner * std::sin(an), inner * std::cos(an)};
    const glm::vec2 ab = B - A;
    const float t = std::clamp(glm::dot(q - A, ab) / glm::dot(ab, ab), 0.f, 1.f);
    const float d = glm::length(q - (A + ab * t));
    const float side = ab.x * (q.y - A.y) - ab.y * (q.x - A.x);
    const float originSide = ab.x * (-A.y) - ab.y * (-A.x);
    // The centre is inside the star, so a point on the same side of the edge line as the centre is
    // inside too.
    return (side * originSide >= 0.f) ? -d : d;
}

}  // namespace

Sprite::Sprite(SpriteKind kind, glm::vec2 nativeSize)
    : kind_(kind), nativeSize_(NonNegative(nativeSize)), id_(NextId()) {}

std::shared_ptr<const Sprite> Sprite::RoundedRect(glm::vec2 nativeSize, float cornerRadius) {
    // The constructor is private, so std::make_shared could not call it; the other factories use
    // new for the same reason.
    std::shared_ptr<Sprite> s(new Sprite(SpriteKind::RoundedRect, nativeSize));
    // The limit uses the stored native size, which the constructor has already cleaned.
    s->cornerRadius_ =
        std::min(NonNegative(cornerRadius), std::min(s->nativeSize_.x, s->nativeSize_.y) * 0.5f);
    return s;
}

std::shared_ptr<const Sprite> Sprite::Circle(float diameter) {
    diameter = NonNegative(diameter);
    return std::shared_ptr<Sprite>(new Sprite(SpriteKind::Circle, {diameter, diameter}));
}

std::shared_ptr<const Sprite> Sprite::Ring(float diameter, float thickness) {
    diameter = NonNegative(diameter);
    std::shared_ptr<Sprite> s(new Sprite(SpriteKind::Ring, {diameter, diameter}));
    s->thickness_ = std::min(NonNegative(thickness), diameter * 0.5f);
    return s;
}

std::shared_ptr<const Sprite> Sprite::Capsule(glm::vec2 nativeSize) {
    return std::shared_ptr<Sprite>(new Sprite(SpriteKind::Capsule, nativeSize));
}

std::shared_ptr<const Sprite> Sprite::Star(float diameter, int points, float innerRatio) {
    diameter = NonNegative(diameter);
    std::shared_ptr<Sprite> s(new Sprite(SpriteKind::Star, {diameter, diameter}));
    s->points_ = std::clamp(points, 3, 64);
    s->innerRatio_ = std::isfinite(innerRatio) ? std::clamp(innerRatio, 0.05f, 1.f) : 0.5f;
    return s;
}

std::shared_ptr<const Sprite> Sprite::Glow(float diameter, float softness) {
    diameter = NonNegative(diameter);
    std::shared_ptr<Sprite> s(new Sprite(SpriteKind::Glow, {diameter, diameter}));
    s->softness_ = std::min(NonNegative(softness), diameter * 0.5f);
    return s;
}

Result<std::shared_ptr<const Sprite>> Sprite::Bitmap(text::Image image) {
    if (image.Empty())
        return Error{"sprite bitmap is empty"};
    // Four bytes are expected per pixel. Widening to size_t before multiplying keeps large sizes
    // from overflowing int.
    if (image.Pixels().size() != static_cast<size_t>(image.Width()) * image.Height() * 4)
        return Error{"sprite bitmap pixel buffer does not match its size"};
    std::shared_ptr<Sprite> s(new Sprite(SpriteKind::Bitmap, {static_cast<float>(image.Width()),
                                                              static_cast<float>(image.Height())}));
    // The move comes after the native size has been read from the image.
    s->bitmap_ = std::make_shared<const text::Image>(std::move(image));
    return std::shared_ptr<const Sprite>(std::move(s));
}

float Sprite::Distance(glm::vec2 p, glm::vec2 size) const {
    size = NonNegative(size);
    const glm::vec2 half = size * 0.5f;
    const float radius = std::min(half.x, half.y);
    switch (kind_) {
        case SpriteKind::RoundedRect:
            return RoundedBox(p, half, cornerRadius_);
        case SpriteKind::Circle:
        case SpriteKind::Glow:
            return glm::length(p) - radius;
        case SpriteKind::Ring: {
            // A box smaller than the native size may not have room for the full thickness, so it
            // is capped at the drawn radius.
            const float t = std::min(thickness_, radius);
            // This is the distance to the ring's middle line less half the thickness. With radius
            // 50 and thickness 10 the middle line is at 45, so points at 40 and 50 both give 0.
            return std::abs(glm::length(p) - (radius - t * 0.5f)) - t * 0.5f;
        }
        case SpriteKind::Capsule:
            return RoundedBox(p, half, radius);
        case SpriteKind::Star:
            return StarDistance(p, radius, radius * innerRatio_, points_);
        case SpriteKind::Bitmap:
            return RoundedBox(p, half, 0.f);
    }
    return 1.f;
}

float Sprite::Coverage(glm::vec2 p, glm::vec2 size, float unitsPerPixel) const {
    if (kind_ == SpriteKind::Bitmap)
        return Sample(p, size, unitsPerPixel).a;
    const float d = Distance(p, size);
    if (kind_ == SpriteKind::Glow) {
        // Without softness the division below would be by zero, so the glow gets the same
        // one-pixel edge as a plain shape.
        if (softness_ <= 0.f)
            return std::clamp(0.5f - d / std::max(unitsPerPixel, 1e-6f), 0.f, 1.f);
        // t is the depth inside the edge as a share of the softness, eased by a smoothstep. With
        // softness 20, a depth of 10 gives 0.5 and a depth of 5 about 0.16.
        const float t = std::clamp(-d / softness_, 0.f, 1.f);
        return t * t * (3.f - 2.f * t);
    }
    // Opacity is 0.5 on the edge and reaches 1 half a pixel inside it. The lower limit on
    // unitsPerPixel avoids a division by zero.
    return std::clamp(0.5f - d / std::max(unitsPerPixel, 1e-6f), 0.f, 1.f);
}

glm::vec4 Sprite::Sample(glm::vec2 p, glm::vec2 size, float unitsPerPixel) const {
    if (kind_ != SpriteKind::Bitmap)
        return {1.f, 1.f, 1.f, Coverage(p, size, unitsPerPixel)};
    size = NonNegative(size);
    if (size.x <= 0.f || size.y <= 0.f)
        return glm::vec4(0.f);
    const float u = p.x / size.x + 0.5f;
    // v is flipped because p has y up while bitmap rows are counted from the top.
    const float v = 0.5f - p.y / size.y;
    if (u < 0.f || u > 1.f || v < 0.f || v > 1.f)
        return glm::vec4(0.f);
    const text::Image& img = *bitmap_;
    // Texel centres lie at half positions, hence the shift by 0.5. In a bitmap 4 wide, u = 0.5
    // gives 1.5, an equal mix of columns 1 and 2. The clamp repeats the border texels at the
    // edges.
    const float fx = std::clamp(u * img.Width() - 0.5f, 0.f, img.Width() - 1.f);
    const float fy = std::clamp(v * img.Height() - 0.5f, 0.f, img.Height() - 1.f);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, img.Width() - 1);
    const int y1 = std::min(y0 + 1, img.Height() - 1);
    const float tx = fx - x0;
    const float ty = fy - y0;
    auto texel = [&](int x, int y) {
        const text::Rgba8 c = img.At(x, y);
        return glm::vec4(c.r, c.g, c.b, c.a) / 255.f;
    };
    const glm::vec4 top = texel(x0, y0) * (1.f - tx) + texel(x1, y0) * tx;
    const glm::vec4 bottom = texel(x0, y1) * (1.f - tx) + texel(x1, y1) * tx;
    return top * (1.f - ty) + bottom * ty;
}

}  // namespace engine::ui
