#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/text/RichText.h"

namespace engine::text {

// An RGBA image, 8 bits per channel, straight (not premultiplied) alpha, rows
// top to bottom.
class Image {
public:
    Image() = default;
    // A transparent image; negative sizes give an empty image.
    Image(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Precondition: 0 <= x < Width(), 0 <= y < Height().
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 color);
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    std::vector<uint8_t>& Pixels() { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine::text
