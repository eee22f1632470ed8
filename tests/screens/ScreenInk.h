#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/device/SafeArea.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITextEngine.h"
#include "engine/ui/text/GlyphRasterizer.h"

// What a player sees of the interface's texts and icons (emoji are texts
// here) as drawn this frame, in screen pixels: each glyph's inked box, clipped
// by the masks above it, in draw order. Pages are checked against it for
// texts and controls cut by the screen's edges or its unsafe areas, and for
// texts and icons drawn over each other.
namespace screenink {

using engine::ui::Rect;

// A phone or tablet shape: the screen in pixels and its safe-area insets.
struct Shape {
    const char* name;
    glm::vec2 screen;
    engine::SafeAreaInsets insets;
};

// Portrait shapes from a tablet to the tallest phones; the notched phones
// carry a top notch and a bottom home bar, the tablet its rounded corners.
inline const Shape kShapes[] = {
    {"9x16", {1080.f, 1920.f}, {}},
    {"9x19_5", {1080.f, 2340.f}, {0.f, 132.f, 0.f, 102.f}},
    {"9x21", {1080.f, 2520.f}, {0.f, 120.f, 0.f, 90.f}},
    {"3x4", {1440.f, 1920.f}, {0.f, 48.f, 0.f, 40.f}},
};

inline Rect Intersect(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    const glm::vec2 hi = glm::min(a.max(), b.max());
    return Rect::FromMinMax(lo, glm::max(lo, hi));
}

inline bool Empty(const Rect& r) {
    return r.width <= 0.f || r.height <= 0.f;
}

inline bool Covers(const Rect& outer, const Rect& inner) {
    return outer.xMin() <= inner.xMin() && outer.yMin() <= inner.yMin() &&
           outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
}

// A glyph's inked quad as it stands on screen (turned with its text), and
// its bounding box.
struct Quad {
    glm::vec2 corners[4]{};
    Rect box;
};

// Whether two convex quads share any area: no edge of either separates them.
inline bool Overlap(const Quad& a, const Quad& b) {
    if (!a.box.Overlaps(b.box))
        return false;
    for (const Quad* q : {&a, &b}) {
        for (int i = 0; i < 2; ++i) {
            const glm::vec2 edge = q->corners[i + 1] - q->corners[i];
            const glm::vec2 axis{-edge.y, edge.x};
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (const glm::vec2& c : a.corners) {
                amin = std::min(amin, glm::dot(c, axis));
                amax = std::max(amax, glm::dot(c, axis));
            }
            for (const glm::vec2& c : b.corners) {
                bmin = std::min(bmin, glm::dot(c, axis));
                bmax = std::max(bmax, glm::dot(c, axis));
            }
            if (amax <= bmin || bmax <= amin)
                return false;
        }
    }
    return true;
}

// One drawn text or icon.
struct Ink {
    const engine::GameObject* source = nullptr;
    std::string text;
    // Inked glyph quads, those wholly outside the masks left out; never empty.
    std::vector<Quad> glyphs;
    Rect box;
    size_t order = 0;
    bool emoji = false;
};

// Something drawn opaque enough to hide what lies under it: a plain or
// bitmap box, or a convex shape (rounded box, capsule, circle).
struct Cover {
    const engine::GameObject* source = nullptr;
    Rect box;
    size_t order = 0;
    glm::vec2 corners[4]{};
    const engine::ui::Sprite* sprite = nullptr;
    float pixelsPerUnit = 1.f;

    // Whether the screen point `p` lies on the drawn shape.
    bool Contains(glm::vec2 p) const {
        if (!box.Contains(p))
            return false;
        if (!sprite || sprite->kind() == engine::ui::SpriteKind::Bitmap)
            return true;
        const glm::vec2 ex = corners[1] - corners[0];
        const glm::vec2 ey = corners[3] - corners[0];
        const float lx = glm::dot(ex, ex), ly = glm::dot(ey, ey);
        if (lx <= 0.f || ly <= 0.f)
            return false;
        const float u = glm::dot(p - corners[0], ex) / lx;
        const float v = glm::dot(p - corners[0], ey) / ly;
        const glm::vec2 size{std::sqrt(lx) / pixelsPerUnit, std::sqrt(ly) / pixelsPerUnit};
        return sprite->Distance({(u - 0.5f) * size.x, (0.5f - v) * size.y}, size) < 0.f;
    }
    // Whether all of `r` lies on the shape (the shapes are convex).
    bool Hides(const Rect& r) const {
        return Contains(r.min()) && Contains(r.max()) && Contains({r.xMin(), r.yMax()}) &&
               Contains({r.xMax(), r.yMin()});
    }
};

struct Frame {
    std::vector<Ink> inks;
    std::vector<Cover> covers;
    // Drawn pressable controls: their graphic's box, clipped.
    std::vector<std::pair<const engine::GameObject*, Rect>> controls;
};

inline glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

// The glyphs of `text` as inked: the distance field's spread taken off each
// quad, and a little of an emoji's transparent margin.
inline std::vector<Quad> GlyphQuads(const engine::ui::Text& text) {
    std::vector<Quad> out;
    const auto layout = text.layout();
    const glm::mat3& m = text.rectTransform()->LocalToScreenMatrix();
    const glm::vec2 origin = text.LayoutOrigin();
    engine::text::GlyphCache& cache = engine::ui::UITextEngine::Get().Glyphs();
    const uint8_t synthetic =
        engine::text::kGlyphSyntheticBold | engine::text::kGlyphSyntheticItalic;
    const float spread = engine::text::GlyphRasterizer::SdfSpread();
    for (const auto& g : layout->glyphs) {
        const engine::text::GlyphEntry e = cache.Get(g.face, g.glyph, g.flags & synthetic);
        if (e.kind == engine::text::GlyphKind::Empty || e.baseSize <= 0.f)
            continue;
        const float s = g.size / e.baseSize;
        float x0 = origin.x + g.x + e.left * s;
        float y0 = origin.y - (g.y - e.top * s);
        float x1 = x0 + e.rect.width * s;
        float y1 = y0 - e.rect.height * s;
        const float in = e.kind == engine::text::GlyphKind::Sdf
                             ? spread * s
                             : 0.08f * std::min(x1 - x0, y0 - y1);
        x0 += in;
        x1 -= in;
        y0 -= in;
        y1 += in;
        if (x1 <= x0 || y0 <= y1)
            continue;
        Quad q;
        q.corners[0] = Apply(m, {x0, y0});
        q.corners[1] = Apply(m, {x1, y0});
        q.corners[2] = Apply(m, {x1, y1});
        q.corners[3] = Apply(m, {x0, y1});
        glm::vec2 lo = q.corners[0], hi = q.corners[0];
        for (const glm::vec2& p : q.corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        q.box = Rect::FromMinMax(lo, hi);
        out.push_back(q);
    }
    return out;
}

// Everything the canvases draw now.
inline Frame Capture() {
    engine::ui::UIDrawList& list = engine::ui::UIDrawList::Main();
    list.Update();
    Frame f;
    const auto& commands = list.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const engine::ui::UIDrawCommand& c = commands[i];
        if (!c.source)
            continue;
        // A page fading in or out is not what a player reads.
        if (c.color.a < 0.5f)
            continue;
        if (c.kind == engine::ui::UIDrawKind::Glyphs) {
            const auto* text = c.source->GetComponent<engine::ui::Text>();
            if (!text)
                continue;
            Ink ink;
            ink.source = c.source;
            ink.text = text->layout()->plainText;
            ink.order = i;
            for (Quad g : GlyphQuads(*text)) {
                if (c.clipped) {
                    // Clipped glyphs of unturned texts (scroll lists) keep their
                    // visible part.
                    if (!g.box.Overlaps(c.clip))
                        continue;
                    g.box = Intersect(g.box, c.clip);
                    const Rect& b = g.box;
                    g.corners[0] = b.min();
                    g.corners[1] = {b.xMax(), b.yMin()};
                    g.corners[2] = b.max();
                    g.corners[3] = {b.xMin(), b.yMax()};
                }
                ink.box = ink.glyphs.empty()
                              ? g.box
                              : Rect::FromMinMax(glm::min(ink.box.min(), g.box.min()),
                                                 glm::max(ink.box.max(), g.box.max()));
                ink.glyphs.push_back(g);
            }
            for (const auto& g : text->layout()->glyphs)
                ink.emoji = ink.emoji || (g.flags & engine::text::kGlyphColor);
            if (!ink.glyphs.empty())
                f.inks.push_back(std::move(ink));
            continue;
        }
        Rect box = c.clipped ? Intersect(c.bounds, c.clip) : c.bounds;
        if (Empty(box))
            continue;
        using engine::ui::SpriteKind;
        const bool convex = !c.sprite || c.sprite->kind() == SpriteKind::RoundedRect ||
                            c.sprite->kind() == SpriteKind::Circle ||
                            c.sprite->kind() == SpriteKind::Capsule ||
                            c.sprite->kind() == SpriteKind::Bitmap;
        if (c.kind == engine::ui::UIDrawKind::Quad && c.color.a >= 0.85f && convex &&
            c.fill == engine::ui::FillMethod::None) {
            Cover cover;
            cover.source = c.source;
            cover.box = box;
            cover.order = i;
            std::copy(std::begin(c.corners), std::end(c.corners), cover.corners);
            cover.sprite = c.sprite;
            cover.pixelsPerUnit = c.pixelsPerUnit;
            f.covers.push_back(cover);
        }
        const auto* button = c.source->GetComponent<engine::ui::Button>();
        if (button && button->interactable() &&
            std::none_of(f.controls.begin(), f.controls.end(),
                         [&](const auto& k) { return k.first == c.source; }))
            f.controls.emplace_back(c.source, box);
    }
    return f;
}

inline bool Under(const engine::GameObject* go, const engine::GameObject* root) {
    return go == root || go->transform()->IsChildOf(root->transform());
}

// The screen's safe part, in pixels (y down).
inline Rect SafeScreen() {
    const glm::vec2 s = engine::ui::Canvas::ScreenSize();
    const engine::SafeAreaInsets in = engine::SafeArea::ViewportPixels();
    return {in.left, in.top, s.x - in.left - in.right, s.y - in.top - in.bottom};
}

// Whether a later opaque draw hides `area` (drawn at `order`).
inline bool Hidden(const Frame& f, const Rect& area, size_t order) {
    for (const Cover& c : f.covers)
        if (c.order > order && c.Hides(area))
            return true;
    return false;
}

}  // namespace screenink

namespace screenink {

// An overlap meant to be: two objects (names or path ends) and why.
struct Allowed {
    const char* a;
    const char* b;
    const char* why;
};

inline bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace screenink
