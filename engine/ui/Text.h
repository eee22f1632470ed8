#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextParams.h"

namespace engine::ui {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text drawn in its rect, laid out by the text engine (UITextEngine) in
// canvas units: colour tags (<color=#rrggbb>), <b>, <i> and <size=N> when
// rich text is on, wrapping at the rect's width, alignment in the rect,
// outline, and best fit (shrinking down to minSize until it fits the rect).
class Text final : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // A family of the text engine's font library ("body", "heading").
    const std::string& font() const { return params_.family; }
    void SetFont(std::string family);
    float fontSize() const { return params_.size; }
    // Canvas units; negative or non-finite sizes are ignored.
    void SetFontSize(float size);
    bool bold() const { return params_.bold; }
    void SetBold(bool on);
    bool italic() const { return params_.italic; }
    void SetItalic(bool on);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    // Wrap at the rect's width; otherwise lines break at "\n" only, and run
    // past the rect unless best fit shrinks them.
    bool wrap() const { return wrap_; }
    void SetWrap(bool on);
    bool richText() const { return params_.richText; }
    void SetRichText(bool on);
    float lineSpacing() const { return params_.lineSpacing; }
    void SetLineSpacing(float spacing);
    // BCP 47 language tag for regional glyph forms; empty for none.
    const std::string& language() const { return params_.language; }
    void SetLanguage(std::string tag);
    // The base direction of its paragraphs; Auto takes each paragraph's first
    // strong letter.
    text::TextDirection direction() const { return params_.direction; }
    void SetDirection(text::TextDirection direction);
    bool bestFit() const { return params_.bestFit; }
    void SetBestFit(bool on, float minSize = 8.f);

    // Outline width in canvas units; 0 for none.
    glm::vec4 outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    void SetOutline(glm::vec4 color, float width);

    // The laid-out text for the current rect (positions in canvas units from
    // the layout box's top-left, y down). Never null.
    std::shared_ptr<const text::TextLayout> layout() const;
    // Where the layout box's top-left sits in local space.
    glm::vec2 LayoutOrigin() const;
    // The size the text wants: its unwrapped width, and its height when
    // wrapped at the rect's width (unwrapped when wrap is off).
    glm::vec2 PreferredSize() const;

protected:
    void BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                       std::vector<UIGlyphQuad>& glyphs) override;

private:
    text::TextParams ParamsFor(float width, float height) const;
    void Changed();

    std::string text_;
    text::TextParams params_;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    glm::vec4 outlineColor_{0.f, 0.f, 0.f, 1.f};
    float outlineWidth_ = 0.f;

    mutable std::shared_ptr<const text::TextLayout> layout_;
    mutable bool layoutDirty_ = true;
    mutable glm::vec2 layoutSize_{-1.f};
    mutable glm::vec3 layoutColor_{-1.f};
    mutable uint64_t layoutGeneration_ = 0;
};

}  // namespace engine::ui
