/*
 * Fills an image by asking the sprite for a colour at each pixel centre, so shapes get the same
 * distance and coverage rules as Sprite itself. Each pixel is mapped into canvas units, tested
 * against the fill, sampled, tinted and stored as bytes.
 */
#include "engine/ui/SpriteRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
namespace {

uint8_t Channel(float v) {
    // Clamping first lets tints above 1 saturate instead of wrapping round in the byte; 0.5
    // becomes 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

text::Image SpriteRasterizer::Rasterize(const Sprite* sprite, int width, int height,
                                        const SpriteRasterOptions& options) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // Zero, negative or non-finite scales fall back to 1, since the scale is a divisor below.
    const float ppu = std::isfinite(options.pixelsPerUnit) && options.pixelsPerUnit > 0.f
                          ? options.pixelsPerUnit
                          : 1.f;
    const float amount = std::clamp(options.fillAmount, 0.f, 1.f);
    const glm::vec2 size{width / ppu, height / ppu};
    text::Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel centre relative to the box centre, canvas units, y up.
            const glm::vec2 p{(x + 0.5f) / ppu - size.x * 0.5f, size.y * 0.5f - (y + 0.5f) / ppu};
            bool inside = true;
            switch (options.fill) {
                case FillMethod::None:
                    break;
                case FillMethod::Horizontal:
                    // The pixel's centre decides: 0.25 of a width of 10 keeps columns 0 to 2.
                    inside = (x + 0.5f) <= amount * width;
                    break;
                case FillMethod::Vertical:
                    // Rows are counted from the bottom, so a vertical fill grows upwards.
                    inside = (height - (y + 0.5f)) <= amount * height;
                    break;
                case FillMethod::Radial360:
                    inside = Image::RadialFillContains(p, amount, options.fillClockwise);
                    break;
            }
            if (!inside)
                continue;
            const glm::vec4 c =
                (sprite ? sprite->Sample(p, size, 1.f / ppu) : glm::vec4(1.f)) * options.tint;
            out.Set(x, y, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
        }
    }
    return out;
}

}  // namespace engine::ui
