/*
 * Keeps an image as one row-major byte array, four bytes per pixel, which At and Set index without
 * bounds checks.
 */
#include "engine/ui/text/Image.h"

#include <algorithm>

namespace engine::text {

Image::Image(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // One zero side makes both zero, so a 5 x 0 request reports 0 x 0 and holds no pixels.
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
    }
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Rgba8 Image::At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Image::Set(int x, int y, Rgba8 color) {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = color.r;
    pixels_[i + 1] = color.g;
    pixels_[i + 2] = color.b;
    pixels_[i + 3] = color.a;
}

}  // namespace engine::text
