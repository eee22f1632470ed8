#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ui/UIDrawCommand.h"

namespace engine::ui {

class Canvas;
class Graphic;
class UIRect;

// Everything the active canvases draw, bottom first: canvases in draw order,
// and within each the hierarchy in order (a parent before its children,
// earlier siblings before later ones). Inactive objects, disabled graphics
// and anything at zero alpha are left out; so is whatever lies wholly outside
// the RectMasks above it, and what is partly inside carries the clip.
// Update() checks the trees and rebuilds only when something changed. Main
// thread only.
class UIDrawList {
public:
    static UIDrawList& Main();

    // Brings the list up to date; true when it changed.
    bool Update();

    const std::vector<UIDrawCommand>& commands() const { return commands_; }
    const std::vector<UIGlyphQuad>& glyphs() const { return glyphs_; }
    // Bumped by every rebuild.
    uint64_t version() const { return version_; }
    // Drops everything; the next Update rebuilds.
    void Clear();

private:
    struct Entry {
        Graphic* graphic = nullptr;
        uint64_t stamp = 0;
        int sortOrder = 0;
        bool clipped = false;
        Rect clip;
        bool operator==(const Entry&) const = default;
    };
    void Visit(const UIRect* node, const UIRect* parent, float alpha, int sortOrder,
               std::optional<Rect> clip);
    void Record(Graphic* graphic, int sortOrder, const std::optional<Rect>& clip);
    void Traverse();

    std::vector<Entry> sequence_;
    size_t cursor_ = 0;
    bool changed_ = false;
    uint64_t glyphEpoch_ = 0;  // the glyph cache's, as this pass began
    std::vector<UIDrawCommand> commands_;
    std::vector<UIGlyphQuad> glyphs_;
    uint64_t version_ = 0;
};

}  // namespace engine::ui
