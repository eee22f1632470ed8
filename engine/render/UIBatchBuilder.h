#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UIDrawCommand.h"

namespace engine::ui {
class Sprite;
}

namespace engine {

// Shape codes the UI shader understands (UIVertex::mode.x).
enum class UIShape : uint8_t {
    Plain = 0,
    RoundedRect = 1,
    Circle = 2,
    Ring = 3,
    Capsule = 4,
    Star = 5,
    Glow = 6,
    Bitmap = 7,
    SdfGlyph = 8,
    ColorGlyph = 9,
};

// One corner of a UI quad.
struct UIVertex {
    glm::vec2 position{0.f};  // screen pixels, y down
    glm::vec2 uv{0.f};        // texture coordinates (glyph page, bitmap, mask)
    glm::vec2 local{0.f};     // 0..1 across the shape's whole box, y down
    glm::vec4 color{1.f};     // straight alpha
    // Box size in canvas units, then two shape parameters (corner radius,
    // ring thickness, glow softness; star points and inner ratio).
    glm::vec4 shape{0.f};
    // UIShape (+32 when cut by a scratch mask), fill method, fill amount
    // (negative: counter-clockwise), canvas units per screen pixel.
    glm::vec4 mode{0.f};
    glm::vec4 outline{0.f};
    // Outline width in pixels; screen pixels spanned by the distance field's
    // full reach (a normalised distance of 1).
    glm::vec2 extra{0.f};
    // Screen pixels outside (x0, y0)-(x1, y1) are not drawn; unclipped
    // quads carry kNoClip.
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

inline constexpr glm::vec4 kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

// A run of quads drawn with one set of textures by one draw call. A texture
// slot left at its default means the run does not sample it.
struct UIBatch {
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    int sdfPage = -1;
    int colorPage = -1;
    const ui::Sprite* image = nullptr;  // a bitmap sprite
    const uint8_t* mask = nullptr;      // a scratch mask
    int maskWidth = 0;
    int maskHeight = 0;
    uint64_t maskVersion = 0;
};

// Turns a UI draw list into quads and batches. A batch ends only when a quad
// needs a texture in a slot the batch already uses differently, so a HUD of
// shapes and text in one font page is a single draw call.
class UIBatchBuilder {
public:
    // `sdfPageSize`: side of a distance-field atlas page in pixels; `sdfSpread`
    // and `sdfPixels`: the field's reach and em size (GlyphRasterizer).
    void Build(const std::vector<ui::UIDrawCommand>& commands,
               const std::vector<ui::UIGlyphQuad>& glyphs, int sdfPageSize, float sdfSpread);

    // Four vertices per quad: top-left, top-right, bottom-right, bottom-left.
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<UIBatch>& batches() const { return batches_; }
    size_t QuadCount() const { return vertices_.size() / 4; }

private:
    UIBatch& BatchFor(int sdfPage, int colorPage, const ui::Sprite* image, const uint8_t* mask,
                      int maskWidth, int maskHeight, uint64_t maskVersion);
    void Quad(const UIVertex (&corners)[4]);

    std::vector<UIVertex> vertices_;
    std::vector<UIBatch> batches_;
};

}  // namespace engine
