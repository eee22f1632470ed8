/*
 * Holds text settings, lays the text out when needed and turns the glyphs into screen quads with
 * one draw command. Setters ignore equal values and otherwise mark the text dirty, and the next
 * call to layout does the actual work. BuildCommands takes the cached layout, places it with
 * LayoutOrigin and looks up each glyph's image in the glyph cache. Colour is part of the layout,
 * but alpha and outline are applied only when drawing, so changing them needs no new layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIRect.h"
#include "engine/ui/UITextEngine.h"
#include "engine/ui/text/TextEngine.h"

namespace engine::ui {
namespace {

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    // The third component of 1 lets the matrix's translation take part.
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

int Column(TextAnchor a) {
    // Anchors are taken as three per row, from the top left. Value 5 gives column 2 and row 1,
    // which ParamsFor maps to right and middle.
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace

void Text::Changed() {
    // For settings that affect glyph placement; the layout is rebuilt on the next request, so
    // several changes in a row cost one rebuild.
    layoutDirty_ = true;
    SetDirty();
}

void Text::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    Changed();
}

void Text::SetFont(std::string family) {
    if (family == params_.family)
        return;
    params_.family = std::move(family);
    Changed();
}

void Text::SetFontSize(float size) {
    // An unusable size is ignored and the old one stays.
    if (!std::isfinite(size) || size < 0.f || size == params_.size)
        return;
    params_.size = size;
    Changed();
}

void Text::SetBold(bool on) {
    if (on == params_.bold)
        return;
    params_.bold = on;
    Changed();
}

void Text::SetItalic(bool on) {
    if (on == params_.italic)
        return;
    params_.italic = on;
    Changed();
}

void Text::SetAlignment(TextAnchor anchor) {
    if (anchor == alignment_)
        return;
    alignment_ = anchor;
    Changed();
}

void Text::SetWrap(bool on) {
    if (on == wrap_)
        return;
    wrap_ = on;
    Changed();
}

void Text::SetRichText(bool on) {
    if (on == params_.richText)
        return;
    params_.richText = on;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    if (!std::isfinite(spacing) || spacing == params_.lineSpacing)
        return;
    params_.lineSpacing = spacing;
    Changed();
}

void Text::SetLanguage(std::string tag) {
    if (tag == params_.language)
        return;
    params_.language = std::move(tag);
    Changed();
}

void Text::SetDirection(text::TextDirection direction) {
    if (direction == params_.direction)
        return;
    params_.direction = direction;
    Changed();
}

void Text::SetBestFit(bool on, float minSize) {
    // The fallback is chosen before the comparison, so repeating the same bad size does not count
    // as a change.
    if (!std::isfinite(minSize) || minSize < 0.f)
        minSize = 8.f;
    if (on == params_.bestFit && minSize == params_.minSize)
        return;
    params_.bestFit = on;
    params_.minSize = minSize;
    Changed();
}

void Text::SetOutline(glm::vec4 color, float width) {
    if (!std::isfinite(width) || width < 0.f)
        width = 0.f;
    if (color == outlineColor_ && width == outlineWidth_)
        return;
    outlineColor_ = color;
    outlineWidth_ = width;
    // The outline is not among the layout parameters, so only a redraw is requested.
    SetDirty();
}

text::TextParams Text::ParamsFor(float width, float height) const {
    text::TextParams p = params_;
    const glm::vec4 c = color();
    // Alpha stays out of the layout so that fades never lay the text out again.
    p.color = {Channel(c.r), Channel(c.g), Channel(c.b), 255};
    // The width matters to the layout only for wrapping or best fit; otherwise 0 is passed.
    p.maxWidth = (wrap_ || p.bestFit) ? std::max(width, 0.f) : 0.f;
    p.wrap = wrap_;
    p.boxHeight = std::max(height, 0.f);
    static constexpr text::HorizontalAlign kAlign[] = {
        text::HorizontalAlign::Left, text::HorizontalAlign::Center, text::HorizontalAlign::Right};
    static constexpr text::VerticalAlign kVertical[] = {
        text::VerticalAlign::Top, text::VerticalAlign::Middle, text::VerticalAlign::Bottom};
    p.align = kAlign[Column(alignment_)];
    p.verticalAlign = kVertical[Row(alignment_)];
    return p;
}

std::shared_ptr<const text::TextLayout> Text::layout() const {
    const Rect r = rectTransform()->rect();
    const glm::vec4 c = color();
    const glm::vec3 rgb{c.r, c.g, c.b};
    // The size and colour are compared here because they can change without passing through this
    // class's setters. The generation test drops layouts made before the text engine's generation
    // changed.
    if (layoutDirty_ || !layout_ || r.size() != layoutSize_ || rgb != layoutColor_ ||
        layoutGeneration_ != UITextEngine::Generation()) {
        layout_ = UITextEngine::Get().Layout(text_, ParamsFor(r.width, r.height));
        layoutDirty_ = false;
        layoutSize_ = r.size();
        layoutColor_ = rgb;
        layoutGeneration_ = UITextEngine::Generation();
    }
    return layout_;
}

glm::vec2 Text::LayoutOrigin() const {
    const Rect r = rectTransform()->rect();
    const std::shared_ptr<const text::TextLayout> l = layout();
    float x = r.xMin();
    const int column = Column(alignment_);
    // A layout box 80 wide in a rect 200 wide moves right by 60 when centred and by 120 when
    // right-aligned.
    if (column == 1)
        x += (r.width - l->boxWidth) * 0.5f;
    else if (column == 2)
        x += r.width - l->boxWidth;
    // The top edge is used for every row, because the layout was already given the box height and
    // the vertical alignment.
    return {x, r.yMax()};
}

glm::vec2 Text::PreferredSize() const {
    const Rect r = rectTransform()->rect();
    // Measuring uses its own parameters and leaves the cached layout untouched. Best fit is turned
    // off so that the result reflects the set font size.
    text::TextParams p = ParamsFor(0.f, 0.f);
    p.bestFit = false;
    p.maxWidth = 0.f;
    const auto unwrapped = UITextEngine::Get().Layout(text_, p);
    if (!wrap_)
        return {unwrapped->width, unwrapped->height};
    // The wrapped height depends on the rect's current width, so the width must be settled before
    // this height is used. The width returned is still that of the unwrapped text.
    p.maxWidth = std::max(r.width, 0.f);
    const auto wrapped = UITextEngine::Get().Layout(text_, p);
    return {unwrapped->width, wrapped->height};
}

void Text::BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                         std::vector<UIGlyphQuad>& glyphs) {
    const std::shared_ptr<const text::TextLayout> l = layout();
    if (l->glyphs.empty())
        return;
    // Fully transparent text stops here, before any glyph is looked up.
    const float a = color().a * alpha;
    if (a <= 0.f)
        return;
    const UIRect* r = rectTransform();
    const glm::mat3& m = r->LocalToScreenMatrix();
    const glm::vec2 origin = LayoutOrigin();
    text::GlyphCache& cache = UITextEngine::Get().Glyphs();
    const uint8_t synthetic = text::kGlyphSyntheticBold | text::kGlyphSyntheticItalic;
    for (const text::LaidOutGlyph& g : l->glyphs) {
        // Only the synthetic bold and italic flags are passed on, so other layout flags do not
        // affect which glyph image is looked up.
        const text::GlyphEntry e = cache.Get(g.face, g.glyph, g.flags & synthetic);
        if (e.kind == text::GlyphKind::Empty || e.baseSize <= 0.f)
            continue;
        // Glyph images are stored at a base size and scaled to the size wanted: size 24 from a
        // base of 48 gives 0.5, so an image 40 wide is drawn 20 wide.
        const float s = g.size / e.baseSize;
        const float x0 = origin.x + g.x + e.left * s;
        // Layout y grows downwards and canvas y upwards, hence the subtraction. With g.y 30, e.top
        // 20 and s 0.5, the top edge is 20 below the origin.
        const float y0 = origin.y - (g.y - e.top * s);
        const float x1 = x0 + e.rect.width * s;
        const float y1 = y0 - e.rect.height * s;
        UIGlyphQuad q;
        // The corners run from top left through top right and bottom right to bottom left.
        q.corners[0] = Apply(m, {x0, y0});
        q.corners[1] = Apply(m, {x1, y0});
        q.corners[2] = Apply(m, {x1, y1});
        q.corners[3] = Apply(m, {x0, y1});
        q.uv = e.uv;
        q.page = e.page;
        q.kind = e.kind;
        if (e.kind == text::GlyphKind::Color)
            q.color = {1.f, 1.f, 1.f, a};
        else
            q.color = {g.color.r / 255.f, g.color.g / 255.f, g.color.b / 255.f,
                       g.color.a / 255.f * a};
        glyphs.push_back(q);
    }
    // Every glyph may have been skipped, as in text made only of spaces, and then no command is
    // added.
    if (glyphs.empty())
        return;
    // The rect starts at its lower edge, so the box height is taken off the top origin.
    const Rect box{origin.x, origin.y - l->boxHeight, l->boxWidth, l->boxHeight};
    UIDrawCommand c = MakeQuad(box, alpha);
    c.kind = UIDrawKind::Glyphs;
    c.firstGlyph = 0;
    // The command covers the vector from index 0 to its end, so glyphs must hold nothing but this
    // text's quads.
    c.glyphCount = static_cast<uint32_t>(glyphs.size());
    c.outlineColor = {outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * alpha};
    // The outline width is scaled from canvas units to pixels with the scale MakeQuad put in the
    // command.
    c.outlineWidth = outlineWidth_ * c.pixelsPerUnit;
    commands.push_back(c);
}

}  // namespace engine::ui
