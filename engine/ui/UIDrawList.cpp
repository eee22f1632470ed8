#include "engine/ui/UIDrawList.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITextEngine.h"

namespace engine::ui {

UIDrawList& UIDrawList::Main() {
    static UIDrawList list;
    return list;
}

void UIDrawList::Clear() {
    sequence_.clear();
    commands_.clear();
    glyphs_.clear();
    ++version_;
}

void UIDrawList::Record(Graphic* graphic, int sortOrder, const std::optional<Rect>& clip) {
    if (clip) {
        bool inside = false;
        // One command touching the clip keeps the whole graphic.
        for (const UIDrawCommand& c : graphic->commands_)
            inside = inside || c.bounds.Overlaps(*clip);
        if (!inside)
            return;
    }
    const Entry e{graphic, graphic->stamp_, sortOrder, clip.has_value(), clip.value_or(Rect{})};
    if (cursor_ < sequence_.size()) {
        // An equal entry leaves the built list alone, so new commands of the same graphic show up
        // only through its stamp.
        if (!(sequence_[cursor_] == e)) {
            sequence_[cursor_] = e;
            changed_ = true;
        }
    } else {
        sequence_.push_back(e);
        changed_ = true;
    }
    ++cursor_;
}

void UIDrawList::Visit(const UIRect* node, const UIRect* parent, float alpha, int sortOrder,
                       std::optional<Rect> clip) {
    if (parent)
        node->RefreshFrom(parent);
    else
        node->EnsureLayout();
    if (const RectMask* m = node->mask_; m && m->IsActiveAndEnabled())
        clip = clip ? RectMask::Intersect(*clip, node->ScreenRect()) : node->ScreenRect();
    if (const CanvasGroup* g = node->group_; g && g->IsActiveAndEnabled())
        alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
    if (Graphic* gr = node->graphic_; gr && gr->IsActiveAndEnabled()) {
        // Glyph quads from before the cache reused atlas space are made again.
        if (!gr->glyphs_.empty() && gr->glyphEpoch_ != glyphEpoch_)
            gr->dirty_ = true;
        gr->EnsureCommands(alpha);
        gr->glyphEpoch_ = glyphEpoch_;
        if (!gr->commands_.empty())
            Record(gr, sortOrder, clip);
    }
    for (const UIRect* child : node->ChildRects()) {
        if (!child->gameObject()->activeInHierarchy() || child->canvasOwner_)
            continue;
        Visit(child, node, alpha, sortOrder, clip);
    }
}

void UIDrawList::Traverse() {
    cursor_ = 0;
    glyphEpoch_ = UITextEngine::Get().Glyphs().Epoch();
    for (Canvas* canvas : Canvas::ActiveCanvases())
        Visit(canvas->rect(), nullptr, 1.f, canvas->sortOrder(), std::nullopt);
}

bool UIDrawList::Update() {
    changed_ = false;
    Traverse();
    // A text built late in the pass can empty an atlas page that texts built
    // earlier point at; a second pass makes those again. More than that
    // only happens when one screen shows more glyphs than the atlas holds.
    for (int again = 0; again < 2 && UITextEngine::Get().Glyphs().Epoch() != glyphEpoch_; ++again)
        Traverse();
    if (cursor_ != sequence_.size()) {
        sequence_.resize(cursor_);
        changed_ = true;
    }
    if (!changed_)
        return false;
    commands_.clear();
    glyphs_.clear();
    for (size_t i = 0; i < sequence_.size(); ++i) {
        const Graphic* g = sequence_[i].graphic;
        const uint32_t offset = static_cast<uint32_t>(glyphs_.size());
        for (UIDrawCommand c : g->commands_) {
            c.firstGlyph += offset;
            c.canvasSortOrder = sequence_[i].sortOrder;
            c.clipped = sequence_[i].clipped;
            c.clip = sequence_[i].clip;
            commands_.push_back(c);
        }
        glyphs_.insert(glyphs_.end(), g->glyphs_.begin(), g->glyphs_.end());
    }
    ++version_;
    return true;
}

}  // namespace engine::ui
